#include "fileLock.h"

#include <cerrno>

#include <fcntl.h>

namespace orlun {

namespace {

// Far past the end of any fact file: a program that locks content does not
// lock these bytes alone, so a lock on exactly them is a save's. The first
// tells that a save runs, the second that it writes into the file itself.
constexpr off_t saving = off_t{1} << 62;
constexpr off_t writingInPlace = saving + 1;

struct flock range(short type, off_t start, off_t length)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return lock;
}

bool ours(const struct flock& lock)
{
    return lock.l_start == saving && (lock.l_len == 1 || lock.l_len == 2);
}

// Locks of the open file description rather than of the process: another
// descriptor of the same file closed in this process does not drop them, and
// two of them conflict even within one process.
fileLock::outcome take(const descriptor& file, short type, off_t start, off_t length)
{
    // A holder that lets go between the two calls leaves nothing to report: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct flock lock = range(type, start, length);
        if (::fcntl(file.get(), F_OFD_SETLK, &lock) == 0)
            return fileLock::outcome::taken;
        if (errno != EAGAIN && errno != EACCES)
            return fileLock::outcome::unavailable;
        lock = range(type, start, length);
        if (::fcntl(file.get(), F_OFD_GETLK, &lock) != 0)
            return fileLock::outcome::unavailable;
        if (lock.l_type != F_UNLCK)
            return ours(lock) ? fileLock::outcome::heldByASave : fileLock::outcome::heldByAnotherProgram;
    }
    return fileLock::outcome::heldByAnotherProgram;
}

} // namespace

fileLock::outcome fileLock::takeForASave(const descriptor& file) { return take(file, F_WRLCK, saving, 1); }

fileLock::outcome fileLock::takeForASaveInPlace(const descriptor& file) { return take(file, F_WRLCK, saving, 2); }

fileLock::outcome fileLock::takeShared(const descriptor& file) { return take(file, F_RDLCK, saving, 1); }

bool fileLock::savedInPlace(const descriptor& file)
{
    struct flock lock = range(F_RDLCK, writingInPlace, 1);
    return ::fcntl(file.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK && ours(lock) && lock.l_len == 2;
}

} // namespace orlun
