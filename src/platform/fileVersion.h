#pragma once
// The version block of a program file. The running program's block is compiled
// in; other files have none here.

#include <map>
#include <optional>
#include <string>

namespace orlun {

class fileVersion {
public:
    using versionInfo = std::map<std::string, std::string>;

    // The string table of the named file's version block (keys such as
    // "FileVersion"); raises when the file has no version block.
    static versionInfo getVersionInfo(const std::string& fileName);

    // The block compiled into this program.
    static const versionInfo& compiledBlock();

    // For tests: stands in another block for the running program (nothing: no
    // block at all) until resetProgramBlock.
    static void setProgramBlock(std::optional<versionInfo> block);
    static void resetProgramBlock();
};

} // namespace orlun
