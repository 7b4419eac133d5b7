#include "targetFile.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "fileError.h"

namespace orlun {

namespace {

// Non-blocking: a FIFO put in the file's place since must not hang the open.
descriptor opened(const checkedPath& path, int access)
{
    return descriptor(::openat(path.folder().get(), path.name().c_str(),
                               access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

// Whether the file open as file may be written by this user, as the kernel
// would judge an open for writing.
bool writable(const checkedPath& path, const descriptor& file)
{
    if (::faccessat(file.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // An older kernel: by the name, which has just been seen to mean the file.
    return ::faccessat(path.folder().get(), path.name().c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

targetFile::targetFile(descriptor file, const struct stat& status, int whyNotReadAndWritten)
    : file_(std::move(file)), status_(status), attributes_(file_, status), whyNotReadAndWritten_(whyNotReadAndWritten)
{
}

std::optional<targetFile> targetFile::at(const checkedPath& path, const std::string& target)
{
    const auto refuse = [&](int reason) { return fileError(fileError::cannotOpen, target, reason, fileError::saving); };
    // Looked at before it is opened, since opening a device may itself do something.
    struct stat seen{};
    if (::fstatat(path.folder().get(), path.name().c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw refuse(errno);
    }
    if (S_ISDIR(seen.st_mode))
        throw refuse(EISDIR);
    if (!S_ISREG(seen.st_mode))
        throw fileError(fileError::cannotOpen, target, fileError::notRegular, fileError::saving);

    descriptor file = opened(path, O_RDWR);
    const int whyNotReadAndWritten = file ? 0 : errno;
    if (!file && errno == EACCES)
        file = opened(path, O_WRONLY);
    else if (!file && (errno == ETXTBSY || errno == EWOULDBLOCK)) {
        // A replacing save needs no open for writing, only the right to it.
        file = opened(path, O_RDONLY);
        if (file && !writable(path, file))
            throw refuse(errno);
    }
    if (!file) {
        if (errno == ENOENT) // gone meanwhile: a file to be made
            return std::nullopt;
        // Another program's lease that keeps even readers out: the kernel
        // has asked it to let the file go.
        if (errno == EWOULDBLOCK)
            throw fileError(fileError::cannotOpen, target, fileError::leasedByAnotherProgram, fileError::saving);
        throw refuse(errno);
    }
    struct stat status{};
    if (::fstat(file.get(), &status) != 0)
        throw refuse(errno);
    if (!S_ISREG(status.st_mode))
        throw fileError(fileError::cannotOpen, target, fileError::notRegular, fileError::saving);
    if (!path.mayWriteInto(status))
        throw refuse(EACCES);
    return targetFile(std::move(file), status, whyNotReadAndWritten);
}

void targetFile::openOnceLetGo(const checkedPath& path, std::chrono::milliseconds patience, const std::string& target)
{
    using namespace std::chrono_literals;
    const auto until = std::chrono::steady_clock::now() + patience;
    while (whyNotReadAndWritten_ == EWOULDBLOCK) {
        if (std::chrono::steady_clock::now() >= until)
            throw fileError(fileError::cannotWrite, target, fileError::leasedByAnotherProgram, fileError::saving);
        std::this_thread::sleep_for(20ms);
        descriptor file = opened(path, O_RDWR);
        struct stat status{};
        if (!file && errno != ENOENT) {
            whyNotReadAndWritten_ = errno;
            continue;
        }
        if (!file || ::fstat(file.get(), &status) != 0 || !descriptor::sameFile(status, status_))
            throw fileError(fileError::cannotWrite, target, fileError::replacedWhileSaved, fileError::saving);
        file_ = std::move(file);
        whyNotReadAndWritten_ = 0;
    }
}

} // namespace orlun
