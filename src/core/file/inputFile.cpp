/*
 * Opens a regular file through checkedPath and refuses it while a save into it runs. It then gives
 * out exactly the size recorded at opening. Any extra or missing byte raises fileError through
 * changed(), as does a later difference in identity, size or time stamps, or a name that now
 * reaches another file. changed() prefers the running-save reason where the save lock shows one.
 * Interrupted reads are retried.
 */
#include "inputFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "fileError.h"
#include "fileLock.h"
#include "retrying.h"
#include "saveFailure.h"

namespace orlun {

namespace {

constexpr const char* operation = fileError::consulting;

bool sameStamp(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

inputFile::inputFile(std::string fileName, readCall read)
    : fileName_(std::move(fileName)), read_(std::move(read)), path_(fileName_)
{
    // With no read call given, plain ::read is used.
    if (!read_)
        read_ = [](int fd, char* into, std::size_t n) { return ::read(fd, into, n); };
    if (path_.fault() != 0)
        throw fileError(fileError::cannotOpen, fileName_, path_.fault(), operation);
    // Another program's lease that keeps even readers out (a write lease) is
    // waited for: the kernel has asked it to let the file go.
    checkedPath::found found = path_.openRegular([&] { return path_.open(O_RDONLY); }, opened_, retrying::patience);
    // Each fault from opening maps to its own message; EWOULDBLOCK is reported as another
    // program's lease.
    switch (found.fault) {
    case 0:
        break;
    case EWOULDBLOCK:
        throw fileError(fileError::cannotOpen, fileName_, fileError::leasedWhileOpened, operation);
    case checkedPath::notRegular:
        throw fileError(fileError::cannotOpen, fileName_, fileError::notRegular, operation);
    default:
        throw fileError(fileError::cannotOpen, fileName_, found.fault, operation);
    }
    fd_ = std::move(found.file);
    // A save into the file locks bytes past its content, so a reader here would meet half-written
    // content.
    if (fileLock::savedInPlace(fd_))
        throw fileError(fileError::cannotRead, fileName_, saveFailure::beingSaved, operation);
}

void inputFile::changed() const
{
    // A save into the file explains the change better.
    throw fileError(fileError::cannotRead, fileName_,
                    fileLock::savedInPlace(fd_) ? saveFailure::beingSaved : fileError::changedWhileRead, operation);
}

std::size_t inputFile::readSome(char* into, std::size_t n)
{
    for (;;) {
        const ssize_t got = read_(fd_.get(), into, n);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw fileError(fileError::cannotRead, fileName_, errno, operation);
    }
}

std::size_t inputFile::read(char* into, std::size_t n)
{
    // At the recorded size, one more byte is asked for. For example, with 10 bytes opened and 10
    // given, getting 1 more means the file grew.
    if (given_ == size()) {
        char beyond;
        if (readSome(&beyond, 1) != 0)
            changed(); // it has grown
        return 0;
    }
    // Never asks past the recorded size, so growth shows only at the end probe. A 0 before then
    // means the file shrank.
    const std::size_t got = readSome(into, std::min(n, size() - given_));
    if (got == 0)
        changed(); // it has shrunk
    given_ += got;
    return got;
}

void inputFile::checkUnchanged() const
{
    struct stat now{}, named{};
    // Both stamps are compared because content rewritten at the same size leaves size and identity
    // alike.
    if (::fstat(fd_.get(), &now) != 0 || !descriptor::sameFile(now, opened_) || now.st_size != opened_.st_size ||
        !sameStamp(now.st_mtim, opened_.st_mtim) || !sameStamp(now.st_ctim, opened_.st_ctim))
        changed();
    // Another program may have put a new file in its place.
    if (::fstatat(path_.folder().get(), path_.name().c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !descriptor::sameFile(named, opened_))
        changed();
}

} // namespace orlun
