#include "targetFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "fileError.h"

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

std::optional<targetFile> targetFile::at(const checkedPath& path, const saveFailure& failure,
                                         std::chrono::milliseconds patience)
{
    int whyNotReadAndWritten = 0;
    const auto open = [&] {
        descriptor opened = path.open(O_RDWR);
        whyNotReadAndWritten = opened ? 0 : errno;
        if (!opened && errno == EACCES)
            return path.open(O_WRONLY);
        if (!opened && (errno == ETXTBSY || errno == EWOULDBLOCK)) {
            // A replacing save needs no open for writing, only the right to it.
            opened = path.open(O_RDONLY);
            if (opened && !writable(path, opened)) {
                const int why = errno;
                opened.reset();
                errno = why;
            }
        }
        return opened;
    };
    struct stat status{};
    // Even the opening for reading waits for a lease that keeps readers out.
    checkedPath::found found = path.openRegular(open, status, patience);
    switch (found.fault) {
    case 0:
        break;
    case ENOENT: // a file to be made
        return std::nullopt;
    case EWOULDBLOCK:
        throw failure.cannotOpen(saveFailure::leasedByAnotherProgram);
    case checkedPath::notRegular:
        throw failure.cannotOpen(fileError::notRegular);
    default:
        throw failure.cannotOpen(found.fault);
    }
    if (!path.mayWriteInto(status))
        throw failure.cannotOpen(EACCES);
    return targetFile(std::move(found.file), status, whyNotReadAndWritten);
}

void targetFile::openOnceLetGo(const checkedPath& path, std::chrono::milliseconds patience, const saveFailure& failure)
{
    if (whyNotReadAndWritten_ != EWOULDBLOCK)
        return;
    struct stat status{};
    checkedPath::found found = path.openRegular([&] { return path.open(O_RDWR); }, status, patience);
    if (found.fault == EWOULDBLOCK)
        throw failure.cannotWrite(saveFailure::leasedByAnotherProgram);
    // Nothing, or something else, stands at the name now.
    const bool gone = found.fault == ENOENT || found.fault == EISDIR || found.fault == checkedPath::notRegular;
    if (gone || (found.file && !descriptor::sameFile(status, status_)))
        throw failure.cannotWrite(saveFailure::replacedWhileSaved);
    whyNotReadAndWritten_ = found.fault;
    if (found.file)
        file_ = std::move(found.file);
}

} // namespace orlun
