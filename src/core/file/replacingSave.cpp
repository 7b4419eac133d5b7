#include "replacingSave.h"

#include <cerrno>

#include "fileError.h"

namespace orlun {

replacingSave::replacingSave(const checkedPath& path, const fileAttributes* old, saveTemporary::kind k,
                             const std::string& target)
    : target_(target), path_(path), old_(old), names_(path),
      // No one but this user may open it before it has the old file's rights;
      // a file that is new gets the rights of a new file at once.
      file_(path, k, old ? 0600 : 0666, target)
{
}

void replacingSave::write(std::string_view bytes)
{
    if (!content_.append(file_.file(), bytes))
        throw fileError(fileError::cannotWrite, target_, errno, fileError::saving);
}

bool replacingSave::takeTheOldRights()
{
    if (!old_)
        return true;
    switch (old_->giveTo(file_.file().get())) {
    case fileAttributes::handOver::given:
        return true;
    case fileAttributes::handOver::refusedToANewFile:
        return false;
    case fileAttributes::handOver::failed:
        break;
    }
    throw fileError(fileError::cannotWrite, target_, errno, fileError::saving);
}

void replacingSave::commit()
{
    if (!file_.file().flush())
        throw fileError(fileError::cannotWrite, target_, errno, fileError::saving);
    if (!file_.replace(path_.name()))
        throw fileError(fileError::cannotOpen, target_, errno, fileError::saving);
    // The rename itself should reach the disk too, or a power cut may bring
    // back the old file; but the new one stands, so the save has succeeded.
    names_.flush(file_.file());
}

} // namespace orlun
