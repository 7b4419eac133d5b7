#pragma once
// A save into the file itself, for a file that a new one could not replace
// without losing its owner, group or an attribute (a member of the file's
// group saves another user's file, say). As editors do, a complete copy of
// the old content goes beside it first, and is put back if the save fails.
// Meanwhile the file carries a mark naming the copy, and is locked, so that
// no second such save overlaps it and readers learn that it is being saved.

#include <exception>
#include <optional>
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
    // Raises fileError naming target where the file cannot be opened, is
    // being saved, was cut by an unfinished save, cannot be marked, or where
    // the copy cannot be made.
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
    void markTheFile(const linkChain& path);
    // 0, or why the old content could not be put back.
    int putBack() const;
    // Ends the save with the old content put back where it can be; 0, or why it could not be.
    int end();
    [[noreturn]] void fail(int reason);
    // unrestored: why the old content could not be put back, or 0.
    [[noreturn]] void raise(int reason, int unrestored) const;

    std::string target_; // for errors
    descriptor file_;     // locked for as long as it is open
    std::optional<inPlaceCopy> copy_;
    // Made before the file is touched: the message that names the copy must
    // reach the user even where memory has run out.
    std::exception_ptr oldContentInTheCopy_;
    savedContent content_;
    bool touched_ = false; // the old content may now be only in the copy
    bool ended_ = false;
};

} // namespace orlun
