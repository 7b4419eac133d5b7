#pragma once
// A save to a new file in the same folder, which takes the old file's place
// only once it is complete and on the disk: until commit() succeeds the file
// is untouched, and a save cut short anywhere leaves it as it was.

#include <string>
#include <string_view>

#include "descriptor.h"
#include "fileAttributes.h"
#include "linkChain.h"
#include "saveTemporary.h"
#include "savedContent.h"

namespace orlun {

class replacingSave {
public:
    // old: the attributes of the file that is replaced, or null where there
    // is none yet. Raises fileError naming target where the new file cannot
    // be made.
    replacingSave(const linkChain& path, const fileAttributes* old, saveTemporary::kind k, const std::string& target);

    bool unnamed() const { return file_.unnamed(); }

    void write(std::string_view bytes);
    void commit();

private:
    std::string target_; // for errors
    const linkChain& path_;
    const fileAttributes* old_;
    descriptor folder_; // for its sync; none where the folder may not be read
    saveTemporary file_;
    savedContent content_;
};

} // namespace orlun
