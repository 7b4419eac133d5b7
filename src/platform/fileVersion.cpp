/*
 * Answers version blocks for the running program only. A file is matched against the program's own
 * path, and its block is the compiled-in table unless a test has put in another through
 * setProgramBlock. Any other file, or the program when a test set no block, raises an error.
 */
#include "fileVersion.h"

#include <QFileInfo>

#include "error.h"
#include "mainExe.h"

namespace orlun {

namespace {

// replaced false means no override; replaced true with an empty block means the program has no
// block.
struct programBlock {
    bool replaced = false;
    std::optional<fileVersion::versionInfo> block;
};

programBlock& override()
{
    static programBlock current;
    return current;
}

bool sameFile(const std::string& a, const std::string& b)
{
    const QFileInfo first(QString::fromStdString(a));
    const QFileInfo second(QString::fromStdString(b));
    // Equal absolute paths match even for missing files; otherwise canonical paths, which resolve
    // links, are compared only when the first file exists.
    return first.absoluteFilePath() == second.absoluteFilePath() ||
           (first.exists() && first.canonicalFilePath() == second.canonicalFilePath());
}

} // namespace

const fileVersion::versionInfo& fileVersion::compiledBlock()
{
    // Language-neutral Unicode string table; the fixed part carries the same
    // file version 2015.5.24.0 and product version 1.0.0.0.
    static const versionInfo block{
        {"CompanyName", "The orlun project"},
        {"FileDescription", "orlun knowledge base and tagging tool"},
        {"FileVersion", "2015.5.24.0"},
        {"LegalCopyright", "Copyright (C) 2015 The orlun project"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "orlun"},
        {"ProductName", "orlun"},
        {"ProductVersion", "1.0.0.0"},
        {"Time of the build", "2015-05-24 13:38"},
    };
    return block;
}

fileVersion::versionInfo fileVersion::getVersionInfo(const std::string& fileName)
{
    if (sameFile(fileName, mainExe::getFileName())) {
        const programBlock& current = override();
        if (!current.replaced)
            return compiledBlock();
        if (current.block)
            return *current.block;
    }
    throw error("The file " + fileName + " has no version information.", "fileVersion", "getVersionInfo");
}

void fileVersion::setProgramBlock(std::optional<versionInfo> block)
{
    override() = programBlock{true, std::move(block)};
}

void fileVersion::resetProgramBlock()
{
    override() = programBlock{};
}

} // namespace orlun
