#include "targetFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "fileError.h"
#include "retrying.h"

namespace orlun {

namespace {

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

std::optional<targetFile> targetFile::at(const checkedPath& path, const saveFailure& failure)
{
    int whyNotReadAndWritten = 0;
    struct stat status{};
    descriptor file = path.openRegular(
        [&] {
            descriptor opened = path.open(O_RDWR);
            whyNotReadAndWritten = opened ? 0 : errno;
            if (!opened && errno == EACCES)
                return path.open(O_WRONLY);
            if (!opened && (errno == ETXTBSY || errno == EWOULDBLOCK)) {
                // A replacing save needs no open for writing, only the right to it.
                opened = path.open(O_RDONLY);
                if (opened && !writable(path, opened))
                    throw failure.cannotOpen(errno);
                // Another program's lease that keeps even readers out: the
                // kernel has asked it to let the file go.
                if (!opened && errno == EWOULDBLOCK)
                    throw failure.cannotOpen(fileError::leasedByAnotherProgram);
            }
            return opened;
        },
        status, failure.fileName(), fileError::saving);
    if (!file) // a file to be made
        return std::nullopt;
    if (!path.mayWriteInto(status))
        throw failure.cannotOpen(EACCES);
    return targetFile(std::move(file), status, whyNotReadAndWritten);
}

void targetFile::openOnceLetGo(const checkedPath& path, std::chrono::milliseconds patience, const saveFailure& failure)
{
    if (whyNotReadAndWritten_ != EWOULDBLOCK)
        return;
    const bool letGo = retrying::within(patience, [&] {
        descriptor file = path.open(O_RDWR);
        if (!file && errno == EWOULDBLOCK)
            return false;
        if (!file && errno != ENOENT) {
            whyNotReadAndWritten_ = errno;
            return true;
        }
        struct stat status{};
        if (!file || ::fstat(file.get(), &status) != 0 || !descriptor::sameFile(status, status_))
            throw failure.cannotWrite(fileError::replacedWhileSaved);
        file_ = std::move(file);
        whyNotReadAndWritten_ = 0;
        return true;
    });
    if (!letGo)
        throw failure.cannotWrite(fileError::leasedByAnotherProgram);
}

} // namespace orlun
