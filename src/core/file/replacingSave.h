#pragma once
// A save to a new file in the same folder, which takes the old file's place
// only once it is complete and on the disk: until commit() succeeds the file
// is untouched, and a save cut short anywhere leaves it as it was.

#include <string>
#include <string_view>

#include "checkedPath.h"
#include "descriptor.h"
#include "fileAttributes.h"
#include "folderFlush.h"
#include "saveFailure.h"
#include "saveTemporary.h"
#include "savedContent.h"

namespace orlun {

class replacingSave {
public:
    // old: the attributes of the file that is replaced, or null where there
    // is none yet. Raises fileError where the new file cannot be made.
    replacingSave(const checkedPath& path, const fileAttributes* old, saveTemporary::kind k,
                  const saveFailure& failure);

    bool unnamed() const { return file_.unnamed(); }

    void write(std::string_view bytes);
    // Gives the new file the old one's owner, group, extended attributes and
    // mode, once it is written, since writing clears the set-ID bits and file
    // capabilities. false where the kernel refuses one that only the old file
    // can keep: the file must then be saved into itself to keep them. Raises
    // fileError where one cannot be given for another cause.
    bool takeTheOldRights();
    // What has been written, from its start.
    const descriptor& content() const { return file_.file(); }
    void commit();

private:
    const saveFailure& failure_;
    const checkedPath& path_;
    const fileAttributes* old_;
    // Opened now, since once the file is replaced nothing may fail the save.
    folderFlush names_;
    saveTemporary file_;
    savedContent content_;
};

} // namespace orlun
