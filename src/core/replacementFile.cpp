#include "replacementFile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileError.h"

namespace orlun {

namespace {

std::string folderOf(const std::string& target)
{
    const auto folder = std::filesystem::path(target).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The file a symbolic link points to is replaced, not the link.
std::string resolved(const std::string& target)
{
    std::error_code ec;
    if (!std::filesystem::is_symlink(target, ec))
        return target;
    auto real = std::filesystem::weakly_canonical(target, ec);
    return ec ? target : real.string();
}

} // namespace

replacementFile::replacementFile(std::string target) : target_(std::move(target))
{
    const std::string path = resolved(target_);
    const std::string folder = folderOf(path);
    static std::atomic<unsigned> counter{0};
    // A short name of its own, so that a target name near the length limit still works.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = folder + "/.orlun-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt > 100))
            throw fileError(fileError::cannotOpen, target_, errno, "save");
    }
    struct stat old{};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd_, old.st_mode & 07777);
}

replacementFile::~replacementFile()
{
    discard();
}

void replacementFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temporary_.c_str());
    }
}

void replacementFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int reason = errno;
            discard();
            throw fileError(fileError::cannotWrite, target_, reason, "save");
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void replacementFile::commit()
{
    const int fd = std::exchange(fd_, -1);
    const char* failure = nullptr;
    int reason = 0;
    auto check = [&](bool done, const char* description) {
        if (!done && !failure) {
            failure = description;
            reason = errno;
        }
    };
    // EINVAL: a file system that has nothing to flush.
    check(::fsync(fd) == 0 || errno == EINVAL, fileError::cannotWrite);
    check(::close(fd) == 0, fileError::cannotWrite);
    if (!failure)
        check(::rename(temporary_.c_str(), resolved(target_).c_str()) == 0, fileError::cannotOpen);
    if (failure) {
        ::unlink(temporary_.c_str());
        throw fileError(failure, target_, reason, "save");
    }
}

} // namespace orlun
