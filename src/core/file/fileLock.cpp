#include "fileLock.h"

#include <cerrno>

#include <fcntl.h>

namespace orlun {

namespace {

// Locks of the open file description rather than of the process: another
// descriptor of the same file closed in this process does not drop them, and
// two of them conflict even within one process.
struct flock wholeFile(short type)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

fileLock::outcome take(const descriptor& file, short type)
{
    struct flock lock = wholeFile(type);
    if (::fcntl(file.get(), F_OFD_SETLK, &lock) == 0)
        return fileLock::outcome::taken;
    return errno == EAGAIN || errno == EACCES ? fileLock::outcome::heldByAnother : fileLock::outcome::unsupported;
}

} // namespace

fileLock::outcome fileLock::takeExclusive(const descriptor& file) { return take(file, F_WRLCK); }

fileLock::outcome fileLock::takeShared(const descriptor& file) { return take(file, F_RDLCK); }

bool fileLock::heldByAnother(const descriptor& file)
{
    struct flock lock = wholeFile(F_RDLCK);
    return ::fcntl(file.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

} // namespace orlun
