#pragma once
// The copy of a file's old content that a save in place keeps beside the
// file until the new content is on the disk. It gets its name only once it is
// complete and on the disk, and never in place of another, so that a copy
// under that name is always whole: it may be the only good content left.

#include <optional>
#include <string>

#include "descriptor.h"
#include "fileAttributes.h"
#include "linkChain.h"
#include "saveTemporary.h"

namespace orlun {

class inPlaceCopy {
public:
    // "<file>.orlun-backup" beside the file at path; where that would pass
    // the length limit of a name, a shorter one that still tells the file.
    static std::string nameFor(const std::string& path);
    // The name of the copy that stands beside the file at path, if one does.
    static std::optional<std::string> besideFile(const std::string& path);
    // Why a file whose copy stands beside it is neither read nor saved in place.
    static std::string standsBeside(const std::string& copy);
    // Where the old content is when it could not be put back into the file.
    static std::string oldContentIn(const std::string& copy);

    // Copies the whole of file, which is at path.end(), with its group and rights
    // as far as this user may give them. Raises fileError naming target where
    // the copy cannot be made, or where a copy stands already.
    inPlaceCopy(const descriptor& file, const fileAttributes& attributes, const linkChain& path,
                const descriptor& folder, saveTemporary::kind k, const std::string& target);

    const std::string& name() const { return name_; }
    const descriptor& content() const { return copy_.file(); }
    // Once the file holds what it should.
    void remove();

private:
    std::string name_;
    const descriptor& folder_; // for its sync
    saveTemporary copy_;
};

} // namespace orlun
