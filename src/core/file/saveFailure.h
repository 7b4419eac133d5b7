#pragma once
// How a save of one file says why it fails: a fileError that names the file
// as the user named it, for the operation of saving; and the reasons that
// are the save's own, which readers of the file give too where a save holds
// it or left it cut.

#include <string>
#include <utility>

#include "fileError.h"

namespace orlun {

class saveFailure {
public:
    static constexpr const char* beingSaved = "The file is being saved by another program";
    static constexpr const char* lockedByAnotherProgram =
        "The file is locked by another program, which may be reading or writing it: save it once that program has "
        "let it go, or save it under another name";
    static constexpr const char* leasedByAnotherProgram =
        "The file is held open by another program, which has been asked to let it go: save it again in a moment, "
        "or save it under another name";
    static constexpr const char* replacedWhileSaved =
        "Another program replaced, moved or removed the file while it was saved, so the new content is not in the "
        "file: save it again";
    static constexpr const char* cannotMark =
        "A new file of this user's could not keep the file's owner, group or attributes, and a save into the file "
        "itself needs extended attributes, which this file system does not keep: save it under another name";
    static constexpr const char* noRoomForMark =
        "A new file of this user's could not keep the file's owner, group or attributes, and a save into the file "
        "itself marks the file first, but the file has no room left for another extended attribute: remove some of "
        "its extended attributes, or save it under another name";
    static constexpr const char* markTooLong =
        "A new file of this user's could not keep the file's owner, group or attributes, and a save into the file "
        "itself marks the file first, but the mark, which holds the path of the file's folder, is too long for this "
        "file system: move the file to a folder with a shorter path, or save it under another name";

    // Where a save into the file could not lock it, for systemError.
    static std::string cannotLock(int systemError);
    // A file that a save into it left unfinished, with the old content in
    // copy. whoMayRemove: empty where this user may remove the copy; else who may.
    static std::string cutBySave(const std::string& copy, const std::string& file, const std::string& whoMayRemove);
    // A file whose mark says that a save into it may not have finished, but
    // which cannot be read whole (for systemError), or whose copy cannot be looked for.
    static std::string markUnread(const std::string& file, int systemError);
    static std::string copyOutOfSight(const std::string& copy, const std::string& file, int systemError);
    // Where the old content is when it could not be put back into the file.
    static std::string oldContentIn(const std::string& copy);

    explicit saveFailure(std::string fileName) : fileName_(std::move(fileName)) {}

    const std::string& fileName() const { return fileName_; }

    // The file, or one that the save makes beside it, cannot be made or
    // opened: for an errno value, or for a reason of the system's own.
    fileError cannotOpen(int reason) const;
    fileError cannotOpen(const std::string& reason) const;
    // It cannot be written.
    fileError cannotWrite(int reason) const;
    fileError cannotWrite(const std::string& reason) const;

private:
    std::string fileName_;
};

} // namespace orlun
