#pragma once
// The copy of a file's old content that a save into the file keeps beside
// it until the new content is on the disk. It gets its name, one of its own
// that no one can hold before it, only once it is complete and on the disk,
// and never in place of another file, so that the copy is always whole: it
// may be the only good content left.

#include <string>

#include "checkedPath.h"
#include "descriptor.h"
#include "fileAttributes.h"
#include "folderFlush.h"
#include "saveTemporary.h"

namespace orlun {

class oldContentCopy {
public:
    // Whether copy is a name that a copy of the file called file gets.
    static bool namedFor(const std::string& copy, const std::string& file);

    // Copies the whole of file, which path reaches, with its group and rights
    // as far as this user may give them. Raises fileError where the copy
    // cannot be made.
    oldContentCopy(const descriptor& file, const fileAttributes& attributes, const checkedPath& path,
                   saveTemporary::kind k, const saveFailure& failure);

    // Its name beside the file.
    const std::string& name() const { return name_; }
    // Its path as the user would write it, for messages.
    std::string path() const { return path_.pathOf(name_); }
    const descriptor& content() const { return copy_.file(); }
    // Once the file holds what it should.
    void remove();

private:
    const checkedPath& path_;
    folderFlush names_;
    std::string name_;
    saveTemporary copy_;
};

} // namespace orlun
