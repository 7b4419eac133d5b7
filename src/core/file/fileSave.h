#pragma once
// The way into every save of a file: the new content takes the place of the
// old only once it is complete, by a new file that replaces the old one, or,
// where a new file could not keep the old one's owner, group or extended
// attributes, by a save into the file itself with a copy of the old content
// beside it.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "checkedPath.h"
#include "inPlaceSave.h"
#include "replacingSave.h"
#include "retrying.h"
#include "saveFailure.h"
#include "saveTemporary.h"
#include "targetFile.h"

namespace orlun {

class fileSave {
public:
    using temporary = saveTemporary::kind;
    // How long a save into the file waits for another program to let the
    // file go, where it holds a lock or a lease of it.
    static constexpr std::chrono::milliseconds patience = retrying::patience;

    // Raises fileError when the target may not be replaced by this user (it
    // exists and may not be written, is not a regular file, or is reached by
    // a link, or is a file, that another user planted in a shared folder),
    // when another save of it runs, when the new file or the copy cannot be
    // made, or, for a save into the file, when the file is locked or leased
    // by another program for longer than wait, or was cut by an unfinished
    // save.
    explicit fileSave(std::string target, temporary kind = temporary::unnamedWherePossible,
                      std::chrono::milliseconds wait = patience);
    // The saves hold on to its path and file.
    fileSave(const fileSave&) = delete;
    fileSave& operator=(const fileSave&) = delete;

    void write(std::string_view bytes);
    void commit();
    // Leaves the file as it was, as dropping it uncommitted does; but raises
    // fileError, naming the copy, where the old content could not be put back.
    void abandon();

    bool unnamed() const { return replacing_ && replacing_->unnamed(); }

private:
    saveFailure failure_;
    temporary kind_;
    std::chrono::milliseconds wait_;
    checkedPath path_;
    std::optional<targetFile> old_;
    std::optional<replacingSave> replacing_;
    std::optional<inPlaceSave> inPlace_;
};

} // namespace orlun
