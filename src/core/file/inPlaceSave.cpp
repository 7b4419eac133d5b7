#include "inPlaceSave.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileError.h"
#include "fileLock.h"
#include "saveMark.h"

namespace orlun {

namespace {

constexpr const char* operation = "save";

descriptor opened(const linkChain& path, const std::string& target)
{
    descriptor file(
        ::openat(path.folder().get(), path.name().c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file)
        throw fileError(fileError::cannotOpen, target, errno, operation);
    struct stat status{};
    if (::fstat(file.get(), &status) != 0)
        throw fileError(fileError::cannotOpen, target, errno, operation);
    if (!S_ISREG(status.st_mode))
        throw fileError(fileError::cannotOpen, target, fileError::notRegular, operation);
    if (fileLock::takeExclusive(file) == fileLock::outcome::heldByAnother)
        throw fileError(fileError::cannotWrite, target, fileError::beingSaved, operation);
    return file;
}

} // namespace

inPlaceSave::inPlaceSave(const linkChain& path, const fileAttributes& old, saveTemporary::kind k,
                         const std::string& target)
    : target_(target), file_(opened(path, target))
{
    if (!saveMark::keptOn(file_))
        throw fileError(fileError::cannotWrite, target_, fileError::cannotMark, operation);
    if (const auto copy = saveMark::copyOfCutFile(file_, path))
        throw fileError(fileError::cannotWrite, target_, fileError::cutBySave(*copy).c_str(), operation);
    copy_.emplace(file_, old, path, k, target_);
    try {
        markTheFile(path);
    } catch (...) {
        copy_->remove();
        throw;
    }
}

// Before the first write, and on the disk: after a crash, the mark is what
// tells that the file may hold part of this save.
void inPlaceSave::markTheFile(const linkChain& path)
{
    const std::string reason = std::string(std::strerror(ENOMEM)) + "; " + fileError::oldContentIn(copy_->path());
    // Thrown where it is made, not copied into place: memory that runs out
    // meanwhile must fail the save rather than become the error kept for later.
    try {
        throw fileError(fileError::cannotWrite, target_, reason.c_str(), operation);
    } catch (const fileError&) {
        oldContentInTheCopy_ = std::current_exception();
    }
    struct stat copy{};
    if (::fstat(copy_->content().get(), &copy) != 0 ||
        !saveMark::set(file_, path, copy_->name(), copy) || !file_.flush()) {
        const int why = errno;
        saveMark::clear(file_);
        throw fileError(fileError::cannotWrite, target_, why, operation);
    }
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
        throw fileError(fileError::cannotWrite, target_, reason, operation);
    try {
        const std::string where = std::string(std::strerror(reason)) + "; " + fileError::oldContentIn(copy_->path());
        throw fileError(fileError::cannotWrite, target_, where.c_str(), operation);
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

void inPlaceSave::commit()
{
    if (::ftruncate(file_.get(), static_cast<off_t>(content_.size())) != 0 || !file_.flush())
        fail(errno);
    // The new content is on the disk: the copy goes.
    touched_ = false;
    end();
}

void inPlaceSave::abandon()
{
    if (ended_)
        return;
    if (const int reason = end())
        raise(reason, reason);
}

} // namespace orlun
