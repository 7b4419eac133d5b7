#include "replacementFile.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileError.h"
#include "linkChain.h"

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

replacementFile::replacementFile(std::string target, temporary kind) : target_(std::move(target))
{
    ignoreFileSizeSignal();
    const linkChain path(target_);
    if (path.fault() != 0)
        throw fileError(fileError::cannotOpen, target_, path.fault(), operation);
    struct stat old{};
    if (::stat(path.end().c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            throw fileError(fileError::cannotOpen, target_, EISDIR, operation);
        if (!S_ISREG(old.st_mode))
            throw fileError(fileError::cannotOpen, target_, fileError::notRegular, operation);
        // The rename needs only the folder: a file the user may not write must be refused here.
        if (::faccessat(AT_FDCWD, path.end().c_str(), W_OK, AT_EACCESS) != 0)
            throw fileError(fileError::cannotOpen, target_, errno, operation);
        old_.emplace(path.end(), old);
    }
    saveTemporary::removeAbandoned(path.folder());
    replacing_.emplace(path, old_ ? &*old_ : nullptr, kind, target_);
    if (!replacing_->keepsTheAttributes()) {
        replacing_.reset();
        inPlace_.emplace(path, *old_, kind, target_);
    }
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
