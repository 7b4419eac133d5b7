/*
 * Tests versionControl::fill, which replaces {Tag} names with values from a version block, and
 * fileVersion's lookup of the running program's block. FileVersionA to FileVersionD take the
 * dot-separated parts of FileVersion, while other tags are replaced only when the block gives them
 * a non-empty value. The last test swaps the program block out and restores it, so its calls must
 * stay in that order.
 */
#include <gtest/gtest.h>

#include "fileVersion.h"
#include "mainExe.h"
#include "versionControl.h"

using namespace orlun;

TEST(versionControlFill, replacesTheTagsThatHaveAValueAndLeavesTheOthers)
{
    const fileVersion::versionInfo block{{"FileDescription", "desc"},
                                         {"LegalCopyright", "(c) us"},
                                         {"CompanyName", "co"},
                                         {"FileVersion", "2015.5.24.0"},
                                         {"LegalTrademarks", ""}};
    struct fillCase {
        const char* in;
        const char* out;
    };
    // A repeated tag is replaced at every place; an empty value, an unknown name, a name with a
    // space or empty braces stays as written; FileVersion is not itself a tag; in
    // {{FileDescription}} only the inner tag is replaced, leaving the outer braces.
    const fillCase cases[] = {
        {"File Version: {FileVersionA}.{FileVersionB}.{FileVersionC}.{FileVersionD}", "File Version: 2015.5.24.0"},
        {"Copyright: {LegalCopyright}", "Copyright: (c) us"},
        {"File Description: {FileDescription}", "File Description: desc"},
        {"{CompanyName}{CompanyName}", "coco"},
        {"{LegalTrademarks}", "{LegalTrademarks}"},
        {"{Unknown} and {File Description} and {}", "{Unknown} and {File Description} and {}"},
        {"{FileVersionE} {FileVersion}", "{FileVersionE} {FileVersion}"},
        {"no tags {1} {a-b}", "no tags {1} {a-b}"},
        {"{{FileDescription}}", "{desc}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionControl::fill(c.in, block), c.out) << c.in;
}

TEST(versionControlFill, theFourthPartNeedsExactlyFourParts)
{
    const std::string line = "{FileVersionA}.{FileVersionB}.{FileVersionC}.{FileVersionD}";
    struct versionCase {
        const char* fileVersion;
        const char* shown;
    };
    // FileVersion splits on dots. D is filled only when there are exactly four parts, and A to C
    // only from parts that exist, so 1.2 gives 1.2.{FileVersionC}.{FileVersionD}. Empty parts are
    // still filled in: 1..3. splits into 1, empty, 3, empty and comes out unchanged.
    const versionCase cases[] = {
        {"2015.5.24.0", "2015.5.24.0"},
        {"1.2.3.4.5", "1.2.3.{FileVersionD}"},
        {"1.2.3", "1.2.3.{FileVersionD}"},
        {"1.2", "1.2.{FileVersionC}.{FileVersionD}"},
        {"7", "7.{FileVersionB}.{FileVersionC}.{FileVersionD}"},
        {"1..3.", "1..3."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionControl::fill(line, fileVersion::versionInfo{{"FileVersion", c.fileVersion}}), c.shown)
            << c.fileVersion;
    // With no block, or a block without the tag, the text comes back as given.
    EXPECT_EQ(versionControl::fill(line, std::nullopt), line);
    EXPECT_EQ(versionControl::fill("{FileDescription}", fileVersion::versionInfo{}), "{FileDescription}");
}

TEST(fileVersionBlock, theRunningProgramCarriesTheCompiledBlockAndOtherFilesNone)
{
    const auto block = fileVersion::getVersionInfo(mainExe::getFileName());
    EXPECT_EQ(block.at("FileVersion"), "2015.5.24.0");
    EXPECT_EQ(block.at("ProductVersion"), "1.0.0.0");
    EXPECT_EQ(block.at("LegalTrademarks"), "");
    EXPECT_EQ(block.at("Time of the build"), "2015-05-24 13:38");
    EXPECT_EQ(block.at("ProductName"), "orlun");
    EXPECT_THROW(fileVersion::getVersionInfo("/no/such/program"), std::exception);

    // With no program block set, the running program has none to look up, so the lookup throws
    // until resetProgramBlock restores it.
    fileVersion::setProgramBlock(std::nullopt);
    EXPECT_THROW(fileVersion::getVersionInfo(mainExe::getFileName()), std::exception);
    // Text set while no block is present keeps its tags; setText after the reset fills them from
    // the restored block.
    versionControl shown(nullptr, "Copyright: {LegalCopyright}");
    EXPECT_EQ(shown.getText(), "Copyright: {LegalCopyright}");
    fileVersion::resetProgramBlock();
    shown.setText("Copyright: {LegalCopyright}");
    EXPECT_EQ(shown.getText(), "Copyright: " + block.at("LegalCopyright"));
}
