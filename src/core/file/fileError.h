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

    // Reasons that no errno value tells.
    static constexpr const char* notRegular = "Not a regular file";
    static constexpr const char* changedWhileRead = "The file changed while it was read";
    static constexpr const char* beingSaved = "The file is being saved by another program";
    static constexpr const char* cannotMark =
        "A new file of this user's could not keep the file's owner, group or attributes, and a save into the file "
        "itself needs extended attributes, which this file system does not keep: save it under another name";

    // A file that a save into it left unfinished, with the old content in copy.
    static std::string cutBySave(const std::string& copy);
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
