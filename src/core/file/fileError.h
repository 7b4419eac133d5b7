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
    static constexpr const char* leasedWhileOpened =
        "The file is held open by another program, which has been asked to let it go: try again in a moment";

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
