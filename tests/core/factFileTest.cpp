/*
 * Tests data_factFile: saving and opening give the same records bit for bit and then the same
 * bytes. The written text is UTF-16LE with one record per line, and UTF-16LE, UTF-8 with a mark
 * and Windows-1252 files read alike. appendDatabase merges, and the tests check the names and
 * messages it reports. Saving replaces a file yet keeps its mode, a link and the old contents when
 * writing fails. Helpers fill a knowledge base with awkward reals and texts and compare two
 * knowledge bases record by record through their loop_ callbacks.
 */
#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data_factFile.h"
#include "factFileTesting.h"
#include "fileError.h"
#include "readError.h"
#include "shared_domain.h"

#include <sys/resource.h>

using namespace orlun;
using namespace factFileTesting;

namespace {

// Turns a 64-bit pattern into the double with those exact bits, so NaN signs and payloads can be
// written out.
double bits(std::uint64_t b) { return std::bit_cast<double>(b); }

// Reals whose text form must keep every bit: signed zeros, values without a short exact decimal,
// subnormal edges, the largest finite values, infinities, and NaNs with either sign and different
// payloads.
const double trickyReals[] = {
    0.0, -0.0, 1.0, -1.0, 0.1, 0.1 + 0.2, 1e22, 1e23, 123456789012345678.0,
    5e-324,                  // the least subnormal
    2.2250738585072009e-308, // the greatest subnormal
    2.2250738585072014e-308, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    bits(0x7FF8000000000000),  // nan
    bits(0xFFF8000000000000),  // -nan, what 0.0/0.0 gives here
    bits(0x7FF0000000000001),  // signalling, least payload
    bits(0xFFFFFFFFFFFFFFFF),  // every payload bit
};

// Texts that need escapes, hold NUL, control or non-ASCII characters, or look like comments, marks
// or whole records. There are 20, the same count as trickyReals.
const std::string trickyTexts[] = {
    "", " ", "\t", "\n", "\r\n", "a\"b", "back\\slash", "\\u0041", std::string("nul\0here", 8),
    "\x01\x1F\x7F", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80 outside the BMP", "\xEF\xBB\xBF",
    "\xC2\x85 next line", "% not a comment", "/* nor this */", "frame(\"x\",[]).", " two  spaces ",
    "\xEF\xBF\xBF",
};

// A knowledge base that puts every tricky value into every field.
void fill(data_accessLayer& kb)
{
    // Counts every real drawn, across all records.
    std::size_t r = 0;
    // Each record draws 11 reals (5 CFs, 4 for its conditions, 1 for its rule and 1 for its
    // match). Since 11 and 20 share no factor, the starting point moves through all 20 positions
    // over the 20 records.
    auto nextReal = [&] { return trickyReals[r++ % std::size(trickyReals)]; };
    for (std::size_t i = 0; i < std::size(trickyTexts); ++i) {
        const std::string& t = trickyTexts[i];
        // The next text, wrapping to the first, so every text is used both as a name and as a
        // value, and the two differ.
        const std::string& u = trickyTexts[(i + 1) % std::size(trickyTexts)];
        std::vector<slot> slots;
        for (std::size_t k = 0; k < std::size(trickyReals) / 4; ++k)
            slots.emplace_back(fact(symbol(u), symbol(t)), nextReal(), k % 2 ? slot_type::derived : slot_type::native);
        kb.append_frame(symbol(t), slots);
        kb.add_rule(symbol(t), rule_body(symbol(u), symbol(t), t + u,
                                         {condition(fact(symbol(t), symbol(u)), nextReal(), nextReal()),
                                          condition(fact(symbol(u), symbol(t)), nextReal(), nextReal())},
                                         nextReal(), i % 2 ? mode_type::or_mode : mode_type::and_mode));
        kb.add_match(symbol(t), symbol(u), symbol(t + u), symbol(u + t), nextReal());
    }
    // Edge records: a frame with no slots and a rule with no conditions and empty text.
    kb.append_frame("no slots", {});
    kb.add_rule("no conditions", rule_body("d", "t", "", {}, 0.5, mode_type::or_mode));
}

template <class Record>
std::vector<Record> framesOf(const data_accessLayer& kb)
{
    std::vector<Record> all;
    // Each callback returns true so that the loop visits every frame.
    kb.loop_frame([&](symbol id, const std::vector<slot>& slots) { return all.emplace_back(id, slots), true; });
    return all;
}

// Field by field, reals bit for bit.
void expectIdentical(const data_accessLayer& a, const data_accessLayer& b)
{
    using frameRecord = std::pair<symbol, std::vector<slot>>;
    // Frames are compared in order; ASSERT_EQ stops the test if the counts differ, before any
    // index past the shorter list is read.
    const auto fa = framesOf<frameRecord>(a), fb = framesOf<frameRecord>(b);
    ASSERT_EQ(fa.size(), fb.size());
    for (std::size_t i = 0; i < fa.size(); ++i) {
        EXPECT_EQ(fa[i].first, fb[i].first);
        ASSERT_EQ(fa[i].second.size(), fb[i].second.size());
        for (std::size_t k = 0; k < fa[i].second.size(); ++k)
            EXPECT_TRUE(identical(fa[i].second[k], fb[i].second[k])) << "frame " << i << " slot " << k;
    }
    std::vector<std::pair<symbol, rule_body>> ra, rb;
    a.loop_rule([&](symbol n, const rule_body& body) { return ra.emplace_back(n, body), true; });
    b.loop_rule([&](symbol n, const rule_body& body) { return rb.emplace_back(n, body), true; });
    ASSERT_EQ(ra.size(), rb.size());
    for (std::size_t i = 0; i < ra.size(); ++i) {
        EXPECT_EQ(ra[i].first, rb[i].first);
        EXPECT_TRUE(identical(ra[i].second, rb[i].second)) << "rule " << i;
    }
    std::vector<matchRecord> ma, mb;
    // Weights are compared with sameBits, not ==, so that NaN payloads must match and -0.0 differs
    // from 0.0.
    a.loop_match([&](symbol o, symbol d, symbol t, symbol r, double w) { return ma.push_back({o, d, t, r, w}), true; });
    b.loop_match([&](symbol o, symbol d, symbol t, symbol r, double w) { return mb.push_back({o, d, t, r, w}), true; });
    ASSERT_EQ(ma.size(), mb.size());
    for (std::size_t i = 0; i < ma.size(); ++i) {
        EXPECT_TRUE(ma[i].objectID == mb[i].objectID && ma[i].domain == mb[i].domain && ma[i].tag == mb[i].tag &&
                    ma[i].ruleName == mb[i].ruleName &&
                    sameBits(ma[i].weightedRelevanceFactor, mb[i].weightedRelevanceFactor))
            << "match " << i;
    }
}

// Records of all three kinds together.
std::size_t count(const data_factFile& kb) { return kb.frameCount() + kb.ruleCount() + kb.matchCount(); }

} // namespace

TEST(factFile, everyValueRoundTripsExactly)
{
    scratchFolder folder;
    data_factFile saved(folder / "kb.txt");
    fill(saved);
    saved.save();

    data_factFile opened(folder / "kb.txt");
    opened.openDatabase();
    expectIdentical(saved, opened);

    // Saving what was read gives the same bytes again.
    const std::string first = readBytes(folder / "kb.txt");
    // Writing is deterministic: the opened copy, written under a new name, gives the first file's
    // bytes again.
    opened.saveAs(folder / "again.txt");
    EXPECT_EQ(readBytes(folder / "again.txt"), first);
}

TEST(factFile, writtenTextIsOneRecordPerLineInUtf16le)
{
    scratchFolder folder;
    data_factFile kb(folder / "kb.txt");
    // Records are written grouped by kind: frames, then rules, then matches. That is why rule r2,
    // added after the match, comes before it in the expected text.
    kb.append_frame("obj1", {slot(fact("color", "red"), 0.9, slot_type::native),
                             slot(fact("size", "big"), 1.0, slot_type::derived)});
    kb.add_rule("r1", rule_body("class", "car", "free text", {condition(fact("color", "red"), 0.5, 1.0)}, 1.0,
                                mode_type::and_mode));
    kb.add_match("obj1", "class", "car", "r1", 0.45);
    // Checks the escapes for a quote and a tab, a character outside the BMP written as-is, a rule
    // without conditions, and -0.0 keeping its sign.
    kb.add_rule("r2", rule_body("a\"b", "\xF0\x9F\x98\x80", "x\ty", {}, -0.0, mode_type::or_mode));
    kb.save();
    EXPECT_EQ(readBytes(folder / "kb.txt"),
              utf16le("frame(\"obj1\",[s(f(\"color\",\"red\"),0.9,native),s(f(\"size\",\"big\"),1.0,derived)]).\n"
                      "rule(\"r1\",rb(\"class\",\"car\",\"free text\",[c(f(\"color\",\"red\"),0.5,1.0)],1.0,and_mode)).\n"
                      "rule(\"r2\",rb(\"a\\\"b\",\"\xF0\x9F\x98\x80\",\"x\\ty\",[],-0.0,or_mode)).\n"
                      "match(\"obj1\",\"class\",\"car\",\"r1\",0.45).\n"));
    // The character outside the BMP is one surrogate pair.
    EXPECT_NE(readBytes(folder / "kb.txt").find(std::string("\x3D\xD8\x00\xDE", 4)), std::string::npos);
}

TEST(factFile, theThreeEncodingsReadAlike)
{
    scratchFolder folder;
    // café “q” € in each encoding.
    const std::string utf8Text =
        "frame(\"caf\xC3\xA9\",[s(f(\"\xE2\x80\x9Cq\xE2\x80\x9D\",\"\xE2\x82\xAC\"),1,native)]).\n";
    // The same text as Windows-1252 bytes: E9 is é, 93 and 94 are the curly quotes, and 80 is €.
    const std::string ansiText = "frame(\"caf\xE9\",[s(f(\"\x93q\x94\",\"\x80\"),1,native)]).\n";
    writeBytes(folder / "utf16.txt", utf16le(utf8Text));
    writeBytes(folder / "utf8.txt", "\xEF\xBB\xBF" + utf8Text);
    writeBytes(folder / "ansi.txt", ansiText);

    // Built in memory only, to give the expected text; nothing is read from or saved to that name.
    data_factFile expected(folder / "none");
    expected.append_frame("caf\xC3\xA9", {slot(fact("\xE2\x80\x9Cq\xE2\x80\x9D", "\xE2\x82\xAC"), 1.0, slot_type::native)});
    for (const char* name : {"utf16.txt", "utf8.txt", "ansi.txt"}) {
        data_factFile kb(folder / name);
        kb.openDatabase();
        EXPECT_EQ(textOf(kb), textOf(expected)) << name;
    }
}

TEST(factFile, markFeFfIsReadAsAnsiText)
{
    scratchFolder folder;
    // UTF-16BE is not recognised: FE FF are the characters þÿ before the first record.
    writeBytes(folder / "be.txt", std::string("\xFE\xFF\0f\0r\0a\0m\0e", 12));
    data_factFile kb(folder / "be.txt");
    try {
        kb.openDatabase();
        FAIL() << "read a UTF-16BE file";
    } catch (const readError& e) {
        EXPECT_EQ(e.description(), readError::invalidTerm);
        EXPECT_EQ(e.line(), 1u);
        EXPECT_EQ(e.column(), 1u);
    }
}

TEST(factFile, mergingAddsEveryRecordAgain)
{
    scratchFolder folder;
    data_factFile kb(folder / "kb.txt");
    kb.append_frame("o", {slot(fact("a", "b"), 1.0, slot_type::native)});
    kb.add_rule("r", rule_body("d", "t", "", {}, 1.0, mode_type::and_mode));
    kb.add_match("o", "d", "t", "r", 0.5);
    kb.save();
    const std::string once = textOf(kb);

    capturedOutput out;
    // The first merge reads the one saved record of each kind, giving 2 of each. The file is not
    // saved again, so the second merge adds one more of each: 3.
    kb.appendDatabase(folder / "kb.txt"); // the open file into itself
    kb.appendDatabase(folder / "kb.txt");
    EXPECT_EQ(kb.frameCount(), 3u);
    EXPECT_EQ(kb.ruleCount(), 3u);
    EXPECT_EQ(kb.matchCount(), 3u);
    // Each kind keeps its order: the held records first, then the file's.
    EXPECT_EQ(textOf(kb), "frame(\"o\",[s(f(\"a\",\"b\"),1.0,native)]).\n"
                          "frame(\"o\",[s(f(\"a\",\"b\"),1.0,native)]).\n"
                          "frame(\"o\",[s(f(\"a\",\"b\"),1.0,native)]).\n"
                          "rule(\"r\",rb(\"d\",\"t\",\"\",[],1.0,and_mode)).\n"
                          "rule(\"r\",rb(\"d\",\"t\",\"\",[],1.0,and_mode)).\n"
                          "rule(\"r\",rb(\"d\",\"t\",\"\",[],1.0,and_mode)).\n"
                          "match(\"o\",\"d\",\"t\",\"r\",0.5).\n"
                          "match(\"o\",\"d\",\"t\",\"r\",0.5).\n"
                          "match(\"o\",\"d\",\"t\",\"r\",0.5).\n");
    // Each merge writes one "Consulting" line naming the merged file.
    EXPECT_EQ(out.text(), "Consulting " + (folder / "kb.txt") + "\nConsulting " + (folder / "kb.txt") + "\n");
    // Merging leaves the knowledge base's own file name unchanged.
    EXPECT_EQ(kb.fileName(), folder / "kb.txt");

    data_factFile other(folder / "other.txt");
    other.appendDatabase(folder / "kb.txt");
    // Merged into an empty knowledge base, the file gives exactly its saved records.
    EXPECT_EQ(textOf(other), once);
    EXPECT_EQ(other.fileName(), folder / "other.txt");
}

TEST(factFile, openWritesConsultingWithItsFileName)
{
    scratchFolder folder;
    writeBytes(folder / "kb.txt", "");
    capturedOutput out;
    data_factFile kb(folder / "kb.txt");
    kb.openDatabase();
    kb.save();
    kb.saveAs(folder / "other.txt");
    // Only openDatabase writes the "Consulting" line; save and saveAs write nothing.
    EXPECT_EQ(out.text(), "Consulting " + (folder / "kb.txt") + "\n");
}

TEST(factFile, saveReplacesTheFile)
{
    scratchFolder folder;
    writeBytes(folder / "kb.txt", std::string(100000, 'x'));
    data_factFile kb(folder / "kb.txt");
    kb.add_match("o", "d", "t", "r", 1.0);
    kb.save();
    EXPECT_EQ(readBytes(folder / "kb.txt"), utf16le("match(\"o\",\"d\",\"t\",\"r\",1.0).\n"));
    // The file is replaced, not written over in place: none of the 100000 bytes are left, and no
    // other file remains in the folder.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
}

TEST(factFile, emptyKnowledgeBaseSavesAsTheMarkAlone)
{
    scratchFolder folder;
    data_factFile kb(folder / "kb.txt");
    kb.save();
    // Even with no records the file starts with the UTF-16LE mark FF FE, and reopening it gives
    // zero records.
    EXPECT_EQ(readBytes(folder / "kb.txt"), "\xFF\xFE");
    data_factFile opened(folder / "kb.txt");
    opened.openDatabase();
    EXPECT_EQ(count(opened), 0u);
}

TEST(factFile, saveKeepsTheModeOfTheFileItReplaces)
{
    scratchFolder folder;
    writeBytes(folder / "kb.txt", "old");
    // Owner read and write plus group read, which save must carry over to the new file.
    fs::permissions(folder / "kb.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    data_factFile(folder / "kb.txt").save();
    EXPECT_EQ(fs::status(folder / "kb.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(factFile, saveThroughALinkReplacesTheFileItNames)
{
    scratchFolder folder;
    writeBytes(folder / "real.txt", "old");
    fs::create_symlink(folder / "real.txt", folder / "link.txt");
    data_factFile kb(folder / "link.txt");
    kb.add_match("o", "d", "t", "r", 1.0);
    kb.save();
    // The link itself stays a link; only the file it points to gets the new contents.
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(readBytes(folder / "real.txt"), utf16le("match(\"o\",\"d\",\"t\",\"r\",1.0).\n"));
}

TEST(factFile, missingFileCannotBeOpened)
{
    scratchFolder folder;
    capturedOutput out;
    data_factFile kb(folder / "missing.txt");
    try {
        kb.openDatabase();
        FAIL() << "opened a missing file";
    } catch (const fileError& e) {
        EXPECT_EQ(e.description(), fileError::cannotOpen);
        EXPECT_EQ(e.fileName(), folder / "missing.txt");
        // The system error is kept, and its text ends the user message.
        EXPECT_EQ(e.systemError(), ENOENT);
        EXPECT_EQ(e.userMessage(),
                  "Cannot create or open the specified file: " + (folder / "missing.txt") + " (No such file or directory)");
    }
    // Merging from a folder also raises fileError.
    EXPECT_THROW(kb.appendDatabase(folder.path().string()), fileError); // a folder
    // No "Consulting" line is written when the file cannot be read.
    EXPECT_EQ(out.text(), "");
}

TEST(factFile, failedMergeLeavesTheKnowledgeBaseAsItWas)
{
    scratchFolder folder;
    data_factFile kb(folder / "kb.txt");
    kb.append_frame("held", {});
    kb.add_match("o", "d", "t", "r", 1.0);
    const std::string before = textOf(kb);
    // Good records of every kind before the fault.
    writeBytes(folder / "bad.txt", "frame(\"a\",[]).\nrule(\"r\",rb(\"d\",\"t\",\"\",[],1,or_mode)).\n"
                                   "match(\"o\",\"d\",\"t\",\"r\",1).\nframe(\"b\",[]");
    capturedOutput out;
    EXPECT_THROW(kb.appendDatabase(folder / "bad.txt"), readError);
    EXPECT_EQ(textOf(kb), before);
    // Nor is any "Consulting" line written for the failed merge.
    EXPECT_EQ(out.text(), "");
}

TEST(factFile, saveOverAFolderFailsAndLeavesItAlone)
{
    scratchFolder folder;
    fs::create_directory(folder / "kb.txt");
    writeBytes(folder / "kb.txt/inside", "kept");
    data_factFile kb(folder / "kb.txt");
    kb.append_frame("o", {});
    try {
        kb.save();
        FAIL() << "saved over a folder";
    } catch (const fileError& e) {
        EXPECT_EQ(e.description(), fileError::cannotOpen);
        EXPECT_EQ(e.fileName(), folder / "kb.txt");
    }
    EXPECT_EQ(readBytes(folder / "kb.txt/inside"), "kept");
    // The failed save leaves no other file behind.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"}); // no temporary file left
}

TEST(factFile, failedWriteKeepsTheOldFile)
{
    // File size limit: a write that fails midway even for root.
    scratchFolder folder;
    const std::string old = utf16le("match(\"old\",\"d\",\"t\",\"r\",1.0).\n");
    writeBytes(folder / "kb.txt", old);
    data_factFile kb(folder / "kb.txt");
    // 1000 frames make the file larger than the 4096-byte limit set below.
    for (int i = 0; i < 1000; ++i)
        kb.append_frame(symbol("object " + std::to_string(i)), {slot(fact("a", "b"), 0.5, slot_type::native)});

    struct limitGuard {
        rlimit before{};
        // SIGXFSZ would end the process on a write past the limit. It is ignored while the guard
        // lives, so the write fails with EFBIG instead.
        void (*handler)(int);
        limitGuard()
        {
            getrlimit(RLIMIT_FSIZE, &before);
            handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit low = before;
            low.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &low);
        }
        // Leaving the try block destroys the guard, so the old limit and handler are back before
        // the catch block runs.
        ~limitGuard()
        {
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, handler);
        }
    };
    try {
        limitGuard guard;
        kb.save();
        FAIL() << "wrote past the file size limit";
    } catch (const fileError& e) {
        EXPECT_EQ(e.description(), fileError::cannotWrite);
        EXPECT_EQ(e.systemError(), EFBIG);
        EXPECT_EQ(e.fileName(), folder / "kb.txt");
    }
    // The old file's bytes are still there, and the partly written file is gone.
    EXPECT_EQ(readBytes(folder / "kb.txt"), old);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
}

TEST(factFile, saveAsKeepsTheNewNameAfterAFailure)
{
    scratchFolder folder;
    data_factFile kb(folder / "kb.txt");
    kb.add_match("o", "d", "t", "r", 1.0);
    const std::string target = folder / "later/kb.txt";
    try {
        kb.saveAs(target);
        FAIL() << "saved into a missing folder";
    } catch (const fileError& e) {
        EXPECT_EQ(e.fileName(), target);
        EXPECT_EQ(e.systemError(), ENOENT);
    }
    // The new name is kept even though the save failed, so a later save writes to it.
    EXPECT_EQ(kb.fileName(), target);
    fs::create_directory(folder / "later");
    kb.save();
    EXPECT_EQ(readBytes(target), utf16le("match(\"o\",\"d\",\"t\",\"r\",1.0).\n"));
    // No file was ever written under the old name.
    EXPECT_FALSE(fs::exists(folder / "kb.txt"));
}

TEST(factFile, bytesThatAreNotUtf8AreWrittenAsReplacementCharacters)
{
    // Texts inside the program are UTF-8; anything else cannot be written as UTF-16.
    scratchFolder folder;
    data_factFile kb(folder / "kb.txt");
    kb.append_frame(symbol("a\xFF" "b\xC3"), {});
    kb.save();
    data_factFile opened(folder / "kb.txt");
    opened.openDatabase();
    // Each byte that is not valid UTF-8 comes back as U+FFFD (EF BF BD): here FF, and the cut
    // sequence C3 at the end.
    EXPECT_EQ(textOf(opened), "frame(\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\",[]).\n");
}

TEST(factFile, opensAFileWrittenByHand)
{
    // A Windows-1252 file written by hand in the fixtures folder.
    data_factFile kb(std::string(ORLUN_FIXTURES) + "/handWritten-windows1252.txt");
    capturedOutput out;
    kb.openDatabase();
    // The records as textOf writes them back: reals in their written form (3.0, 1.0) and the
    // Windows-1252 €, curly quotes and é as UTF-8.
    EXPECT_EQ(textOf(kb), "frame(\"car 1\",[s(f(\"color\",\"red\"),1.0,native),s(f(\"price\",\"5\xE2\x82\xAC\"),0.75,derived)]).\n"
                          "frame(\"caf\xC3\xA9\",[]).\n"
                          "rule(\"red things\",rb(\"class\",\"red\",\"Everything \xE2\x80\x9Cred\xE2\x80\x9D\","
                          "[c(f(\"color\",\"red\"),0.5,2.0)],1.5,or_mode)).\n"
                          "match(\"car 1\",\"class\",\"red\",\"red things\",3.0).\n");
}
