#pragma once
// A save into the file itself, for a file that a new one could not replace
// without losing its owner, group or an attribute (a member of the file's
// group saves another user's file, say). As editors do, a complete copy of
// the old content goes beside it first, and is put back if the save fails.
// Meanwhile the file carries a mark naming the copy, and is locked, so that
// no other save of ours overlaps it and readers learn that it is being saved.

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "checkedPath.h"
#include "descriptor.h"
#include "fileError.h"
#include "oldContentCopy.h"
#include "saveFailure.h"
#include "saveTemporary.h"
#include "savedContent.h"
#include "targetFile.h"

namespace orlun {

class inPlaceSave {
public:
    // Into file, which path names and which must outlive the save, waiting
    // up to patience for another program's lock or lease of it to go. Raises
    // fileError where the file is not open for reading and writing, is being
    // saved, locked or leased, was cut by an unfinished save, cannot be
    // locked or marked, or where the copy cannot be made.
    inPlaceSave(const checkedPath& path, targetFile& file, saveTemporary::kind k, const saveFailure& failure,
                std::chrono::milliseconds patience);
    // Neither committed nor abandoned: the old content is put back, quietly.
    ~inPlaceSave();
    inPlaceSave(const inPlaceSave&) = delete;
    inPlaceSave& operator=(const inPlaceSave&) = delete;

    void write(std::string_view bytes);
    // The whole of the file open as from, from its start.
    void writeFrom(const descriptor& from);
    // Raises fileError where the file could not be written, or where another
    // program put a file in its place meanwhile.
    void commit();
    // Puts the old content back. Raises fileError, naming the copy, which
    // stays, where it cannot.
    void abandon();

private:
    void lock(std::chrono::milliseconds patience) const;
    void markTheFile();
    // The failure of a mark refused for reason, beside the copy of that status.
    fileError notMarked(int reason, const struct stat& copy) const;
    // 0, or why the old content could not be put back.
    int putBack() const;
    // Ends the save with the old content put back where it can be; 0, or why it could not be.
    int end();
    [[noreturn]] void fail(int reason);
    // unrestored: why the old content could not be put back, or 0.
    [[noreturn]] void raise(int reason, int unrestored) const;

    const saveFailure& failure_;
    const checkedPath& path_;
    const descriptor& file_; // locked for as long as it is open
    std::optional<oldContentCopy> copy_;
    // Made before the file is touched: the message that names the copy must
    // reach the user even where memory has run out.
    std::exception_ptr oldContentInTheCopy_;
    savedContent content_;
    bool touched_ = false; // the old content may now be only in the copy
    bool ended_ = false;
};

} // namespace orlun
