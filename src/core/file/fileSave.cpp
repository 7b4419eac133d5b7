#include "fileSave.h"

#include <cerrno>
#include <utility>

#include <signal.h>

#include "fileError.h"
#include "fileLock.h"

namespace orlun {

namespace {

// At a file size limit a write must fail with EFBIG rather than end the
// program, which no program of ours wants. Checked at every save, since other
// code in this process (a library, say) may have set the default back.
void ignoreFileSizeSignal()
{
    struct sigaction current{};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        current.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &current, nullptr);
    }
}

} // namespace

fileSave::fileSave(std::string target, temporary kind, std::chrono::milliseconds wait)
    : failure_(std::move(target)), kind_(kind), wait_(wait), path_(failure_.fileName())
{
    ignoreFileSizeSignal();
    if (path_.fault() != 0)
        throw failure_.cannotOpen(path_.fault());
    old_ = targetFile::at(path_, failure_, wait_);
    saveTemporary::removeAbandoned(path_);
    if (old_ && !old_->attributes().keptByANewFile()) {
        inPlace_.emplace(path_, *old_, kind, failure_, wait_);
        return;
    }
    // Another program's lock never held up a save that replaces the file.
    if (old_ && fileLock::takeForASave(old_->file()) == fileLock::outcome::heldByASave)
        throw failure_.cannotWrite(saveFailure::beingSaved);
    replacing_.emplace(path_, old_ ? &old_->attributes() : nullptr, kind, failure_);
}

void fileSave::write(std::string_view bytes)
{
    if (inPlace_)
        inPlace_->write(bytes);
    else
        replacing_->write(bytes);
}

void fileSave::commit()
{
    if (!inPlace_ && !replacing_->takeTheOldRights()) {
        // The kernel refused what the user's rights promised (a user namespace
        // that does not map the owner, a server that squashes root): into the
        // file itself, as where that was known beforehand.
        inPlace_.emplace(path_, *old_, kind_, failure_, wait_);
        inPlace_->writeFrom(replacing_->content());
        replacing_.reset();
    }
    if (inPlace_)
        inPlace_->commit();
    else
        replacing_->commit();
}

void fileSave::abandon()
{
    replacing_.reset();
    if (inPlace_)
        inPlace_->abandon();
}

} // namespace orlun
