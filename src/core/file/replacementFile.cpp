#include "replacementFile.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileError.h"

namespace orlun {

namespace {

constexpr const char* operation = "save";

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

replacementFile::replacementFile(std::string target, temporary kind) : target_(std::move(target)), path_(target_)
{
    ignoreFileSizeSignal();
    if (path_.fault() != 0)
        throw fileError(fileError::cannotOpen, target_, path_.fault(), operation);
    struct stat old{};
    if (::fstatat(path_.folder().get(), path_.name().c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(old.st_mode))
            throw fileError(fileError::cannotOpen, target_, EISDIR, operation);
        if (!S_ISREG(old.st_mode))
            throw fileError(fileError::cannotOpen, target_, fileError::notRegular, operation);
        if (!path_.mayWriteInto(old))
            throw fileError(fileError::cannotOpen, target_, EACCES, operation);
        // The rename needs only the folder: a file the user may not write must be refused here.
        if (::faccessat(path_.folder().get(), path_.name().c_str(), W_OK, AT_EACCESS) != 0)
            throw fileError(fileError::cannotOpen, target_, errno, operation);
        old_.emplace(path_.reach(path_.name()), old);
    }
    saveTemporary::removeAbandoned(path_);
    if (!old_ || old_->keptByANewFile())
        replacing_.emplace(path_, old_ ? &*old_ : nullptr, kind, target_);
    else
        inPlace_.emplace(path_, *old_, kind, target_);
}

void replacementFile::write(std::string_view bytes)
{
    if (inPlace_)
        inPlace_->write(bytes);
    else
        replacing_->write(bytes);
}

void replacementFile::commit()
{
    if (inPlace_)
        inPlace_->commit();
    else
        replacing_->commit();
}

void replacementFile::abandon()
{
    replacing_.reset();
    if (inPlace_)
        inPlace_->abandon();
}

} // namespace orlun
