/*
 * Saves new content into the existing file itself. The constructor opens the chain's end, refusing
 * a final link, and has the copy keep the old content. write then appends through content_, commit
 * truncates to the written size and flushes, and abandon or the destructor calls end. end writes
 * the copy back over the file where anything was written, then removes the copy.
 */
#include "inPlaceSave.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "fileError.h"

namespace orlun {

namespace {

constexpr const char* operation = "save";

descriptor opened(const std::string& path, const std::string& target)
{
    descriptor file(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!file)
        throw fileError(fileError::cannotOpen, target, errno, operation);
    return file;
}

} // namespace

// copy_ reads file_ and folder_, so their declaration order above it must stay.
inPlaceSave::inPlaceSave(const linkChain& path, const fileAttributes& old, saveTemporary::kind k,
                         const std::string& target)
    : target_(target), file_(opened(path.end(), target)),
      folder_(path.openFolder()),
      copy_(file_, old, path, folder_, k, target)
{
}

inPlaceSave::~inPlaceSave()
{
    if (!ended_)
        end();
}

bool inPlaceSave::putBack() const
{
    if (::lseek(file_.get(), 0, SEEK_SET) != 0)
        return false;
    const off_t size = file_.copyFrom(copy_.content());
    // Truncating drops whatever of longer new content lies past the old size.
    return size >= 0 && ::ftruncate(file_.get(), size) == 0 && file_.flushed();
}

bool inPlaceSave::end()
{
    ended_ = true;
    // When putting back fails, end returns before removing the copy, so the copy stays for the
    // error to name.
    if (touched_ && !putBack())
        return false;
    copy_.remove();
    return true;
}

void inPlaceSave::fail(int reason)
{
    raise(reason, end());
}

void inPlaceSave::raise(int reason, bool putBack) const
{
    if (putBack)
        throw fileError(fileError::cannotWrite, target_, reason, operation);
    const std::string where = std::string(std::strerror(reason)) + "; " + inPlaceCopy::oldContentIn(copy_.name());
    throw fileError(fileError::cannotWrite, target_, where.c_str(), operation);
}

void inPlaceSave::write(std::string_view bytes)
{
    touched_ = true;
    if (!content_.append(file_, bytes))
        fail(errno);
}

void inPlaceSave::commit()
{
    if (::ftruncate(file_.get(), static_cast<off_t>(content_.size())) != 0 || !file_.flushed())
        fail(errno);
    // The new content is on the disk: the copy goes.
    touched_ = false;
    // With touched_ cleared, end skips putting back and only removes the copy.
    end();
}

void inPlaceSave::abandon()
{
    // Once committed or ended, ended_ makes this do nothing.
    if (!ended_ && !end())
        raise(errno, false);
}

} // namespace orlun
