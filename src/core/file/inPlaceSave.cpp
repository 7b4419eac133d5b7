#include "inPlaceSave.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "fileError.h"
#include "fileLock.h"
#include "retrying.h"
#include "saveMark.h"

namespace orlun {

namespace {

// 0 where this user may have another block of the disk, as a block past the
// end of own, the save's own file, shows, given back at once; else why not
// (ENOSPC, EDQUOT). The file system is asked, since who may use the blocks
// kept for root depends on more than who the user is: root in a user
// namespace, or squashed by a server, may not.
int noBlockFor(const descriptor& own, const struct stat& status)
{
    const off_t block = status.st_blksize > 0 ? status.st_blksize : 4096;
    const off_t end = (status.st_size + block - 1) / block * block;
    if (::fallocate(own.get(), FALLOC_FL_KEEP_SIZE, end, block) == 0) {
        if (::fallocate(own.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, end, block) != 0)
            ::ftruncate(own.get(), status.st_size);
        return 0;
    }
    if (errno == ENOSPC || errno == EDQUOT)
        return errno;
    // A file system that allocates nothing ahead: judged by the blocks that
    // anyone may use.
    struct statvfs disk{};
    return ::fstatvfs(own.get(), &disk) == 0 && disk.f_bavail == 0 ? ENOSPC : 0;
}

} // namespace

inPlaceSave::inPlaceSave(const checkedPath& path, targetFile& file, saveTemporary::kind k,
                         const saveFailure& failure, std::chrono::milliseconds patience)
    : failure_(failure), path_(path), file_(file.file())
{
    file.openOnceLetGo(path_, patience, failure_);
    if (file.whyNotReadAndWritten() != 0)
        throw failure_.cannotOpen(file.whyNotReadAndWritten());
    lock(patience);
    // Replaced by another save between its opening and its lock: written
    // into, it would take the new content out of sight.
    if (!path_.names(file_))
        throw failure_.cannotWrite(saveFailure::replacedWhileSaved);
    if (!saveMark::keptOn(file_))
        throw failure_.cannotWrite(saveFailure::cannotMark);
    if (const auto why = saveMark::whyCut(file_, path_, failure_.fileName()))
        throw failure_.cannotWrite(*why);
    copy_.emplace(file_, file.attributes(), path_, k, failure_);
    try {
        markTheFile();
    } catch (...) {
        copy_->remove();
        throw;
    }
}

// Another program's lock may be a reader's, held for a moment: it is waited
// for a little. Without a lock a running save would look like one cut short.
void inPlaceSave::lock(std::chrono::milliseconds patience) const
{
    const bool taken = retrying::within(patience, [&] {
        switch (fileLock::takeForASaveInPlace(file_)) {
        case fileLock::outcome::taken:
            return true;
        case fileLock::outcome::heldByASave:
            throw failure_.cannotWrite(saveFailure::beingSaved);
        case fileLock::outcome::heldByAnotherProgram:
            return false;
        case fileLock::outcome::unavailable:
            break;
        }
        throw failure_.cannotWrite(saveFailure::cannotLock(errno));
    });
    if (!taken)
        throw failure_.cannotWrite(saveFailure::lockedByAnotherProgram);
}

// Before the first write, and on the disk: after a crash, the mark is what
// tells that the file may hold part of this save.
void inPlaceSave::markTheFile()
{
    const std::string reason = std::string(std::strerror(ENOMEM)) + "; " + saveFailure::oldContentIn(copy_->path());
    // Thrown where it is made, not copied into place: memory that runs out
    // meanwhile must fail the save rather than become the error kept for later.
    try {
        throw failure_.cannotWrite(reason);
    } catch (const fileError&) {
        oldContentInTheCopy_ = std::current_exception();
    }
    struct stat copy{};
    if (::fstat(copy_->content().get(), &copy) != 0)
        throw failure_.cannotWrite(errno);
    if (!saveMark::set(file_, path_, copy_->name(), copy)) {
        const int why = errno;
        saveMark::clear(file_);
        throw notMarked(why, copy);
    }
    if (!file_.flush()) {
        const int why = errno;
        saveMark::clear(file_);
        throw failure_.cannotWrite(why);
    }
}

// The file system says "no space" both where the disk has no room for this
// user and where the file's room for attributes is full, and gives a mark
// that no file could hold "no space" too, or "too long".
fileError inPlaceSave::notMarked(int reason, const struct stat& copy) const
{
    if (reason != ENOSPC && reason != E2BIG)
        return failure_.cannotWrite(reason);
    if (reason == ENOSPC)
        if (const int full = noBlockFor(copy_->content(), copy))
            return failure_.cannotWrite(full);
    return failure_.cannotWrite(saveMark::fitsOn(copy_->content(), path_, copy_->name(), copy)
                                    ? saveFailure::noRoomForMark
                                    : saveFailure::markTooLong);
}

inPlaceSave::~inPlaceSave()
{
    if (!ended_)
        end();
}

int inPlaceSave::putBack() const
{
    if (::lseek(file_.get(), 0, SEEK_SET) != 0)
        return errno;
    const off_t size = file_.copyFrom(copy_->content());
    if (size < 0 || ::ftruncate(file_.get(), size) != 0 || !file_.flush())
        return errno;
    return 0;
}

int inPlaceSave::end()
{
    ended_ = true;
    if (touched_)
        if (const int reason = putBack())
            return reason;
    // The mark goes first: a copy left without one is only a file.
    saveMark::clear(file_);
    file_.flush();
    copy_->remove();
    return 0;
}

void inPlaceSave::fail(int reason)
{
    raise(reason, end());
}

void inPlaceSave::raise(int reason, int unrestored) const
{
    if (unrestored == 0)
        throw failure_.cannotWrite(reason);
    try {
        const std::string where = std::string(std::strerror(reason)) + "; " + saveFailure::oldContentIn(copy_->path());
        throw failure_.cannotWrite(where);
    } catch (const std::bad_alloc&) {
        std::rethrow_exception(oldContentInTheCopy_);
    }
}

void inPlaceSave::write(std::string_view bytes)
{
    touched_ = true;
    if (!content_.append(file_, bytes))
        fail(errno);
}

void inPlaceSave::writeFrom(const descriptor& from)
{
    touched_ = true;
    if (!content_.appendFrom(file_, from))
        fail(errno);
}

void inPlaceSave::commit()
{
    // Even a truncation alone may leave the old content only in the copy.
    touched_ = true;
    if (::ftruncate(file_.get(), static_cast<off_t>(content_.size())) != 0 || !file_.flush())
        fail(errno);
    // The new content is on the disk: the copy goes.
    touched_ = false;
    const bool named = path_.names(file_);
    end();
    // Written whole, but where no one will look for it.
    if (!named)
        throw failure_.cannotWrite(saveFailure::replacedWhileSaved);
}

void inPlaceSave::abandon()
{
    if (ended_)
        return;
    if (const int reason = end())
        raise(reason, reason);
}

} // namespace orlun
