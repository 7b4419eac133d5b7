#include "replacingSave.h"

#include <cerrno>


namespace orlun {

replacingSave::replacingSave(const checkedPath& path, const fileAttributes* old, saveTemporary::kind k,
                             const saveFailure& failure)
    : failure_(failure), path_(path), old_(old), names_(path),
      // No one but this user may open it before it has the old file's rights;
      // a file that is new gets the rights of a new file at once.
      file_(path, k, old ? 0600 : 0666, failure)
{
}

void replacingSave::write(std::string_view bytes)
{
    if (!content_.append(file_.file(), bytes))
        throw failure_.cannotWrite(errno);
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
    throw failure_.cannotWrite(errno);
}

void replacingSave::commit()
{
    if (!file_.file().flush())
        throw failure_.cannotWrite(errno);
    if (!file_.replace(path_.name()))
        throw failure_.cannotOpen(errno);
    // The rename itself should reach the disk too, or a power cut may bring
    // back the old file; but the new one stands, so the save has succeeded.
    names_.flush(file_.file());
}

} // namespace orlun
