#pragma once
// A save into the file itself, for a file that a new one could not replace
// without losing its owner, group or an attribute (a member of the file's
// group saves another user's file, say). As editors do, a complete copy of
// the old content goes beside it first, and is put back if the save fails.

#include <string>
#include <string_view>

#include "descriptor.h"
#include "fileAttributes.h"
#include "inPlaceCopy.h"
#include "linkChain.h"
#include "saveTemporary.h"
#include "savedContent.h"

namespace orlun {

class inPlaceSave {
public:
    // Raises fileError naming target where the file cannot be opened or the
    // copy cannot be made.
    inPlaceSave(const linkChain& path, const fileAttributes& old, saveTemporary::kind k, const std::string& target);
    // Neither committed nor abandoned: the old content is put back, quietly.
    ~inPlaceSave();
    inPlaceSave(const inPlaceSave&) = delete;
    inPlaceSave& operator=(const inPlaceSave&) = delete;

    void write(std::string_view bytes);
    void commit();
    // Puts the old content back. Raises fileError, naming the copy, which
    // stays, where it cannot.
    void abandon();

private:
    bool putBack() const;
    // Ends the save with the old content put back where it can be.
    bool end();
    [[noreturn]] void fail(int reason);
    // putBack: whether the old content could be put back; where not, the error names the copy.
    [[noreturn]] void raise(int reason, bool putBack) const;

    std::string target_; // for errors
    descriptor file_;
    descriptor folder_; // for its sync; none where the folder may not be read
    inPlaceCopy copy_;
    savedContent content_;
    bool touched_ = false; // the old content may now be only in the copy
    bool ended_ = false;
};

} // namespace orlun
