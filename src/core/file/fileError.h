#pragma once
// A file that cannot be opened, created, read or written: names the file and
// carries the system's reason, or one of its own.

#include <string>

#include "error.h"

namespace orlun {

class fileError : public error {
public:
    static constexpr const char* cannotOpen = "Cannot create or open the specified file";
    static constexpr const char* cannotRead = "Cannot read the specified file";
    static constexpr const char* cannotWrite = "Cannot write the specified file";

    // The operations that raise them.
    static constexpr const char* saving = "save";
    static constexpr const char* consulting = "consult";

    // Reasons that no errno value tells.
    static constexpr const char* notRegular = "Not a regular file";
    static constexpr const char* changedWhileRead = "The file changed while it was read";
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

    // systemError is an errno value; its text (strerror) goes into the message.
    fileError(const char* description, std::string fileName, int systemError, std::string operation);
    // A reason of our own; systemError() is 0.
    fileError(const char* description, std::string fileName, const char* reason, std::string operation);

    const std::string& description() const { return description_; }
    const std::string& fileName() const { return fileName_; }
    int systemError() const { return systemError_; }
    const std::string& systemText() const { return systemText_; }

private:
    fileError(const char* description, std::string fileName, int systemError, std::string systemText,
              std::string operation);

    std::string description_;
    std::string fileName_;
    int systemError_;
    std::string systemText_;
};

} // namespace orlun
