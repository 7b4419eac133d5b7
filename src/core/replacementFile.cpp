#include "replacementFile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileError.h"

namespace orlun {

namespace {

constexpr const char* operation = "save";

std::string folderOf(const std::string& path)
{
    const auto folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The file that a save replaces: the end of the chain of symbolic links that
// starts at target, which need not exist yet, so that the links stay.
std::string resolved(const std::string& target)
{
    constexpr int maxLinks = 40; // as the kernel follows
    std::filesystem::path path = target;
    for (int links = 0;; ++links) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
            return path.string();
        if (links == maxLinks)
            throw fileError(fileError::cannotOpen, target, ELOOP, operation);
        const auto next = std::filesystem::read_symlink(path, ec);
        if (ec)
            return path.string(); // gone meanwhile: what follows tells
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

// A short name of its own, so that a target name near the length limit still works.
std::string temporaryName(const std::string& folder)
{
    static std::atomic<unsigned> counter{0};
    return folder + "/.orlun-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// What the kernel or the file system answers when it has no unnamed files.
bool unnamedRefused(int reason)
{
    return reason == EOPNOTSUPP || reason == EISDIR || reason == EINVAL;
}

// At a file size limit a write must fail with EFBIG rather than end the
// program, which no program of ours wants. Checked at every save, since a
// child process may have set the default back.
void ignoreFileSizeSignal()
{
    struct sigaction current{};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        current.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &current, nullptr);
    }
}

// EINVAL: a file or folder on a file system that has nothing to flush.
bool flushed(int fd) { return ::fsync(fd) == 0 || errno == EINVAL; }

} // namespace

replacementFile::replacementFile(std::string target, temporary kind)
    : target_(std::move(target)), path_(resolved(target_)), folder_(folderOf(path_))
{
    ignoreFileSizeSignal();
    bool replacing = false;
    struct stat old{};
    if (::stat(path_.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            throw fileError(fileError::cannotOpen, target_, EISDIR, operation);
        if (!S_ISREG(old.st_mode))
            throw fileError(fileError::cannotOpen, target_, fileError::notRegular, operation);
        // The rename needs only the folder: a file the user may not write must be refused here.
        if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)
            throw fileError(fileError::cannotOpen, target_, errno, operation);
        replacing = true;
    }
    // Opened now, since once the file is replaced nothing may fail the save.
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Naming it at commit goes through /proc, which a chroot may lack.
    if (kind == temporary::unnamedWherePossible && ::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            unnamed_ = true;
        else if (!unnamedRefused(errno))
            fail(fileError::cannotOpen, errno);
    }
    if (fd_ < 0)
        openNamed();
    if (replacing)
        ::fchmod(fd_, old.st_mode & 07777);
}

void replacementFile::openNamed()
{
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = temporaryName(folder_);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt > 100)) {
            const int reason = errno;
            temporary_.clear();
            fail(fileError::cannotOpen, reason);
        }
    }
}

replacementFile::~replacementFile()
{
    discard();
}

void replacementFile::discard()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.empty())
        ::unlink(std::exchange(temporary_, {}).c_str());
    if (folderFd_ >= 0)
        ::close(std::exchange(folderFd_, -1));
}

void replacementFile::fail(const char* description, int reason)
{
    discard();
    throw fileError(description, target_, reason, operation);
}

void replacementFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(fileError::cannotWrite, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        written_ += static_cast<std::size_t>(written);
    }
#if defined(__linux__)
    // The disk starts on what is written while the rest is still being made,
    // so that the flush at commit has little left to wait for. Only a hint.
    constexpr std::size_t writeBehind = std::size_t{8} << 20;
    if (written_ - flushStarted_ >= writeBehind) {
        ::sync_file_range(fd_, static_cast<off_t>(flushStarted_), static_cast<off_t>(written_ - flushStarted_),
                          SYNC_FILE_RANGE_WRITE);
        flushStarted_ = written_;
    }
#endif
}

// linkat() cannot replace a file, so the unnamed file gets a temporary name
// for the moment between the link and the rename.
void replacementFile::linkUnderTemporaryName()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0;; ++attempt) {
        std::string name = temporaryName(folder_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = std::move(name);
            return;
        }
        if (errno != EEXIST || attempt > 100)
            fail(fileError::cannotWrite, errno);
    }
}

void replacementFile::commit()
{
    if (!flushed(fd_))
        fail(fileError::cannotWrite, errno);
    if (unnamed_)
        linkUnderTemporaryName();
    if (::close(std::exchange(fd_, -1)) != 0)
        fail(fileError::cannotWrite, errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        fail(fileError::cannotOpen, errno);
    temporary_.clear();
    // The rename itself should reach the disk too, or a power cut may bring
    // back the old file; but the new one stands, so the save has succeeded.
    if (folderFd_ >= 0)
        flushed(folderFd_);
    discard();
}

} // namespace orlun
