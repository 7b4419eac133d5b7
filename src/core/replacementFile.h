#pragma once
// A new content for a file that replaces the old one only once it is complete:
// it is written to a temporary file in the same folder, flushed to disk and
// renamed over the target. Until commit() succeeds the target is untouched.
// The temporary file has no name until commit() (where the file system allows
// it), so that not even a killed process leaves one behind.
// Where the new file could not keep the old one's owner, group or extended
// attributes, the content is written into the file itself instead, after a
// copy of the old content beside it that stays only if the save is cut short.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "fileAttributes.h"

namespace orlun {

class replacementFile {
public:
    enum class temporary {
        unnamedWherePossible,
        named, // created under a name of its own from the start, removed if dropped uncommitted
    };

    // Raises fileError when the target may not be replaced by this user (it
    // exists and may not be written, or is not a regular file), when the
    // temporary file cannot be created, or when the copy of a save in place
    // cannot be made or one left by an unfinished save is in the way.
    explicit replacementFile(std::string target, temporary kind = temporary::unnamedWherePossible);
    ~replacementFile();
    replacementFile(const replacementFile&) = delete;
    replacementFile& operator=(const replacementFile&) = delete;

    void write(std::string_view bytes);
    void commit();

    bool unnamed() const { return unnamed_; }

private:
    void openNamed();
    void saveInPlace();
    void linkUnderTemporaryName();
    bool putBackTheOldContent();
    void dropTemporary();
    bool discard();
    [[noreturn]] void fail(const char* description, int reason);

    std::string target_; // as the caller named it, for errors
    std::string path_;   // the file that is replaced: the target, or the file its link names
    std::string folder_;
    std::string temporary_; // empty while the temporary file has no name
    int fd_ = -1;
    int folderFd_ = -1; // for its sync; -1 where the folder may not be read
    std::optional<fileAttributes> old_; // of the file that is replaced
    std::string copy_; // in place: of the old content, while it may be needed
    int copyFd_ = -1;
    bool unnamed_ = false;
    bool inPlace_ = false;
    bool touched_ = false; // in place: the old content may now be only in the copy
    std::size_t written_ = 0;
    std::size_t flushStarted_ = 0; // bytes handed to the disk ahead of the flush
};

} // namespace orlun
