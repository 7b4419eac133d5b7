#pragma once
// How a save of one file says why it fails: a fileError that names the file
// as the user named it, for the operation of saving.

#include <string>
#include <utility>

#include "fileError.h"

namespace orlun {

class saveFailure {
public:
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
