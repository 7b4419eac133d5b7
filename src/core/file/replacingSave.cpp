#include "replacingSave.h"

#include <cerrno>

#include "fileError.h"

namespace orlun {

namespace {

constexpr const char* operation = "save";

} // namespace

replacingSave::replacingSave(const linkChain& path, const fileAttributes* old, saveTemporary::kind k,
                             const std::string& target)
    : target_(target), path_(path), old_(old),
      // Opened now, since once the file is replaced nothing may fail the save.
      folder_(path.openFolder()),
      // No one but this user may open it before it has the old file's rights;
      // a file that is new gets the rights of a new file at once.
      file_(path, k, old ? 0600 : 0666, target)
{
}

void replacingSave::write(std::string_view bytes)
{
    if (!content_.append(file_.file(), bytes))
        throw fileError(fileError::cannotWrite, target_, errno, operation);
}

void replacingSave::commit()
{
    // Only now, since writing clears the set-ID bits and file capabilities.
    if ((old_ && !old_->giveTo(file_.file().get())) || !file_.file().flush())
        throw fileError(fileError::cannotWrite, target_, errno, operation);
    if (!file_.replace(path_.name()))
        throw fileError(fileError::cannotOpen, target_, errno, operation);
    // The rename itself should reach the disk too, or a power cut may bring
    // back the old file; but the new one stands, so the save has succeeded.
    if (folder_)
        folder_.flush();
    else
        file_.file().flushFileSystem();
}

} // namespace orlun
