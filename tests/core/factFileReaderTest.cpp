#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "data_factFile.h"
#include "factFileReader.h"
#include "factFileTesting.h"
#include "memoryBytes.h"
#include "readError.h"
#include "textDecoder.h"
#include "textForm.h"
#include "trickleBytes.h"

using namespace orlun;
using namespace factFileTesting;

namespace {

std::string textOf(const factFileContent& content)
{
    data_factFile kb("kb.txt");
    kb.appendContent(content);
    return factFileTesting::textOf(kb);
}

// The records read, or the error's message.
std::string outcomeOf(byteSource& bytes)
{
    try {
        return textOf(factFileReader::read(bytes, "kb.txt"));
    } catch (const readError& e) {
        return e.what();
    }
}

// Reads the bytes as they are; bytes that come a few at a time, whatever
// tokens, escapes and sequences that cuts, must read the same.
factFileContent read(const std::string& bytes)
{
    memoryBytes whole(bytes);
    const std::string expected = outcomeOf(whole);
    for (std::size_t most : {1, 2, 7}) {
        orlunTest::trickleBytes trickled(bytes, most, static_cast<unsigned>(most));
        EXPECT_EQ(outcomeOf(trickled), expected) << "at most " << most << " bytes a read: " << bytes;
    }
    return factFileReader::read(bytes, "kb.txt");
}

// Reads the text both as UTF-8 (with its mark) and as UTF-16LE; both must agree.
factFileContent parse(std::string_view text)
{
    const auto fromUtf8 = read("\xEF\xBB\xBF" + std::string(text));
    const auto fromUtf16 = read(utf16le(text));
    EXPECT_EQ(textOf(fromUtf8), textOf(fromUtf16));
    return fromUtf8;
}

// The error that reading the text raises, the same in UTF-8 and in UTF-16LE.
readError errorOf(std::string_view text)
{
    auto attempt = [](const std::string& bytes) -> readError {
        try {
            read(bytes);
        } catch (const readError& e) {
            return e;
        }
        return readError("none", "kb.txt", 0, 0);
    };
    const readError fromUtf8 = attempt("\xEF\xBB\xBF" + std::string(text));
    const readError fromUtf16 = attempt(utf16le(text));
    EXPECT_EQ(fromUtf8.userMessage(), fromUtf16.userMessage()) << text;
    return fromUtf8;
}

double onlyMatchFactor(std::string_view real)
{
    const auto content = parse("match(\"o\",\"d\",\"t\",\"r\"," + std::string(real) + ").");
    EXPECT_EQ(content.matches.size(), 1u);
    return content.matches.at(0).weightedRelevanceFactor;
}

std::string onlyObjectID(std::string_view quoted)
{
    const auto content = parse("frame(" + std::string(quoted) + ",[]).");
    EXPECT_EQ(content.frames.size(), 1u);
    return content.frames.at(0).first.str();
}

readError readingError(const std::string& bytes)
{
    try {
        read(bytes);
    } catch (const readError& e) {
        return e;
    }
    ADD_FAILURE() << "read: " << bytes;
    return readError("none", "kb.txt", 0, 0);
}

struct errorRow {
    std::string input;
    const char* description;
    std::size_t line, column;
};

// The error's kind and place, and a message that shows them.
void expectError(const readError& e, const errorRow& r)
{
    SCOPED_TRACE(r.input);
    EXPECT_EQ(e.description(), r.description);
    EXPECT_EQ(e.line(), r.line);
    EXPECT_EQ(e.column(), r.column);
    EXPECT_EQ(e.fileName(), "kb.txt");
    const std::string where = " in kb.txt at line " + std::to_string(r.line) + ", column " + std::to_string(r.column);
    EXPECT_TRUE(e.userMessage().starts_with(r.description + where)) << e.userMessage();
}

} // namespace

TEST(factFileReader, handWrittenLayoutCommentsAndIntegers)
{
    const auto content = parse("% objects first\r\n"
                               "frame ( \"o\" , [ s ( f ( \"a\" , \"b\" ) , 1 , native ) ,\n"
                               "                  s(f(\"c\",\"d\"), -2, /* kind: */ derived) ] ) .\n"
                               "/* a rule\n   over two lines */ rule(\"r\", rb(\"d\", \"t\", \"text\",\n"
                               "  [c(f(\"a\",\"b\"), +0.5, 2E1)], 3, or_mode)).  match(\"o\",\"d\",\"t\",\"r\",\t7).\n"
                               "% no line break after the last comment");
    ASSERT_EQ(content.frames.size(), 1u);
    const auto& slots = content.frames[0].second;
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_TRUE(identical(slots[0], slot(fact("a", "b"), 1.0, slot_type::native)));
    EXPECT_TRUE(identical(slots[1], slot(fact("c", "d"), -2.0, slot_type::derived)));
    ASSERT_EQ(content.rules.size(), 1u);
    EXPECT_TRUE(identical(content.rules[0].second,
                          rule_body("d", "t", "text", {condition(fact("a", "b"), 0.5, 20.0)}, 3.0, mode_type::or_mode)));
    ASSERT_EQ(content.matches.size(), 1u);
    EXPECT_EQ(content.matches[0].weightedRelevanceFactor, 7.0);
    EXPECT_EQ(parse(" \n% nothing but a comment").frames.size(), 0u);
}

TEST(factFileReader, realForms)
{
    struct row { const char* text; std::uint64_t bits; };
    const row rows[] = {
        {"0", 0}, {"-0", 0x8000000000000000}, {"-0.0", 0x8000000000000000}, {"1", 0x3FF0000000000000},
        {"1e0", 0x3FF0000000000000}, {"+1.0", 0x3FF0000000000000}, {"5e-324", 1}, {"4.9406564584124654e-324", 1},
        {"inf", 0x7FF0000000000000}, {"-inf", 0xFFF0000000000000}, {"nan", 0x7FF8000000000000},
        {"-nan", 0xFFF8000000000000}, {"nan(0x1)", 0x7FF0000000000001}, {"-nan(0xFFFFFFFFFFFFF)", 0xFFFFFFFFFFFFFFFF},
        {"12345678901234567890", std::bit_cast<std::uint64_t>(12345678901234567890.0)},
    };
    for (const auto& r : rows)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(onlyMatchFactor(r.text)), r.bits) << r.text;
}

TEST(factFileReader, escapesAndSurrogatePairs)
{
    EXPECT_EQ(onlyObjectID(R"("a\\b\"c\nd\re\tf")"), "a\\b\"c\nd\re\tf");
    EXPECT_EQ(onlyObjectID(R"("\u0000\u001f\u00E9\u20AC")"), std::string("\0\x1F\xC3\xA9\xE2\x82\xAC", 7));
    // Two escapes that form a surrogate pair are one character outside the BMP.
    EXPECT_EQ(onlyObjectID(R"("\uD83D\uDE00")"), "\xF0\x9F\x98\x80");
    // Escapes and the closing quote beyond the first 16 bytes, and right on them.
    EXPECT_EQ(onlyObjectID(R"("0123456789abcdefghij\\klmnopqrstuvwxyz0123\"456789")"),
              "0123456789abcdefghij\\klmnopqrstuvwxyz0123\"456789");
    EXPECT_EQ(onlyObjectID(R"("0123456789abcde\\0123456789abcd\\")"), "0123456789abcde\\0123456789abcd\\");
    EXPECT_EQ(onlyObjectID("\"" + std::string(47, 'x') + "\""), std::string(47, 'x'));
    // Characters stand for themselves, raw line breaks and tabs included.
    EXPECT_EQ(onlyObjectID("\"line\none\ttab %/*\""), "line\none\ttab %/*");
}

// Texts written with and without escapes, again and again across records and
// within one: each text is one symbol, in every field where it stands.
TEST(factFileReader, repeatedTextsAreOneSymbolWhateverTheirSpelling)
{
    std::string text;
    for (int i = 0; i < 50; ++i) {
        text += "frame(\"o\\\"" + std::to_string(i % 7) + "\",[s(f(\"n\",\"\\u0076\"),1,native),"
                "s(f(\"\\u006E\",\"v\"),1,native)]).\n";
        text += "match(\"o\\u0022" + std::to_string(i % 7) + "\",\"n\",\"v\",\"r\",1).\n";
    }
    const auto content = parse(text);
    ASSERT_EQ(content.frames.size(), 50u);
    ASSERT_EQ(content.matches.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        const auto& [id, slots] = content.frames[static_cast<std::size_t>(i)];
        const auto& m = content.matches[static_cast<std::size_t>(i)];
        EXPECT_EQ(id.str(), "o\"" + std::to_string(i % 7));
        EXPECT_EQ(m.objectID, id);
        ASSERT_EQ(slots.size(), 2u);
        EXPECT_EQ(slots[0].getFact(), slots[1].getFact());
        EXPECT_EQ(slots[0].getFact(), fact("n", "v"));
        EXPECT_EQ(m.domain, symbol("n"));
        EXPECT_EQ(m.tag, symbol("v"));
    }
}

TEST(factFileReader, faultsRaiseTheirErrorAtTheirPosition)
{
    const errorRow rows[] = {
        // The end comes too early.
        {"frame(\"a\",[", readError::unexpectedEnd, 1, 12},
        {"frame(\"a\",[])", readError::unexpectedEnd, 1, 14},
        {"frame(\"a", readError::unexpectedEnd, 1, 9},
        {"frame(\"a\\", readError::unexpectedEnd, 1, 10},
        {"frame(\"\\u12", readError::unexpectedEnd, 1, 12},
        {"frame(\"\\uD83D\\uDE", readError::unexpectedEnd, 1, 18},
        {"match(\"o\",\"d\",\"t\",\"r\",1.", readError::unexpectedEnd, 1, 25},
        {"match(\"o\",\"d\",\"t\",\"r\",-", readError::unexpectedEnd, 1, 24},
        // Comments.
        {"frame(\"a\",[]).\n  /* never closed *", readError::wrongComment, 2, 3},
        {"frame(\"a\",[]) / .", readError::wrongComment, 1, 15},
        // Words that are not the keyword expected there.
        {"frme(\"a\",[]).", readError::wrongKeyword, 1, 1},
        {"frame(\"a\",[s(f(\"x\",\"y\"),1.0,nativ)]).", readError::wrongKeyword, 1, 29},
        {"frame(\"a\",[t(f(\"x\",\"y\"),1.0,native)]).", readError::wrongKeyword, 1, 12},
        {"rule(\"r\",rb(\"d\",\"t\",\"\",[],1,xor_mode)).", readError::wrongKeyword, 1, 29},
        {"% comment\nframe(\"a\",\n  [s(f(\"x\",\"y\"),abc,native)]).", readError::wrongKeyword, 3, 17},
        // Anything else out of place.
        {"frame(a,[]).", readError::invalidTerm, 1, 7},
        {"frame(\"a\",[]),", readError::invalidTerm, 1, 14},
        {"frame(\"a\",[] .", readError::invalidTerm, 1, 14},
        {".", readError::invalidTerm, 1, 1},
        {"frame(\"a\",[s(f(\"x\",\"y\"),1.0,\"native\")]).", readError::invalidTerm, 1, 29},
        {"frame(\"a\\q\",[]).", readError::invalidTerm, 1, 9},
        {"frame(\"\\u12G4\",[]).", readError::invalidTerm, 1, 8},
        {"frame(\"\\uD800\",[]).", readError::invalidTerm, 1, 8},
        {"frame(\"\\uDC00\\uD800\",[]).", readError::invalidTerm, 1, 8},
        {"frame(\"\\uD800\\u0041\",[]).", readError::invalidTerm, 1, 8},
        {"frame(\"\\uD83D\\uDE\xE2\x82\xAC\",[]).", readError::invalidTerm, 1, 14},
        {"match(\"o\",\"d\",\"t\",\"r\",1e999).", readError::invalidTerm, 1, 23},
        {"match(\"o\",\"d\",\"t\",\"r\",.5).", readError::invalidTerm, 1, 23},
        {"match(\"o\",\"d\",\"t\",\"r\",1.x).", readError::invalidTerm, 1, 25},
        {"match(\"o\",\"d\",\"t\",\"r\",nan(0x0)).", readError::invalidTerm, 1, 26},
        {"match(\"o\",\"d\",\"t\",\"r\",nan(0x10000000000000)).", readError::invalidTerm, 1, 26},
        // Columns count characters, not bytes: é and the emoji are one each.
        {"frame(\"\xC3\xA9\xF0\x9F\x98\x80\",x", readError::invalidTerm, 1, 12},
        {"frame(\"a\",[])\r\n.\r\n(", readError::invalidTerm, 3, 1},
    };
    for (const auto& r : rows)
        expectError(errorOf(r.input), r);
}

// A word out of place is quoted in the message, a long one by its start only,
// so that the message stays short however long the word.
TEST(factFileReader, aLongWordIsQuotedByItsStartOnly)
{
    const struct {
        std::size_t length;
        std::string shown;
    } words[] = {
        {40, std::string(40, 'w')},
        {41, std::string(40, 'w') + "\u2026"},
        {1000000, std::string(40, 'w') + "\u2026"},
    };
    for (const auto& w : words) {
        const std::string word(w.length, 'w');
        const errorRow rows[] = {
            {word + "(\"a\",[]).", readError::wrongKeyword, 1, 1},
            {"match(\"o\",\"d\",\"t\",\"r\"," + word + ").", readError::wrongKeyword, 1, 23},
        };
        for (const auto& r : rows) {
            const readError e = errorOf(r.input);
            expectError(e, r);
            EXPECT_TRUE(e.userMessage().ends_with("found \"" + w.shown + "\"")) << e.userMessage().substr(0, 200);
            EXPECT_LT(e.userMessage().size(), 200u);
        }
    }
}

// Inputs on which the fuzzer found UTF-8 and UTF-16LE to disagree.
TEST(factFileReader, fuzzFindingsReadAlikeInBothEncodings)
{
    const errorRow rows[] = {
        // "\u0" then a character that takes three UTF-8 bytes but one UTF-16 unit.
        {"fuzz-shortUnicodeEscape.txt", readError::invalidTerm, 1, 10},
    };
    for (const auto& r : rows)
        expectError(errorOf(readBytes(std::string(ORLUN_FIXTURES) + "/" + r.input)), r);
}

TEST(textDecoder, windows1252MapsEveryByte)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string text = textDecoder::windows1252(all);
    std::string expected;
    for (int b = 1; b < 0x80; ++b)
        expected += static_cast<char>(b);
    // 0x80..0x9F, the five undefined bytes as the control characters of their value.
    const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                               0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                               0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
    auto put = [&](char16_t c) {
        if (c < 0x800) {
            expected += static_cast<char>(0xC0 | (c >> 6));
        } else {
            expected += static_cast<char>(0xE0 | (c >> 12));
            expected += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        expected += static_cast<char>(0x80 | (c & 0x3F));
    };
    for (char16_t c : high)
        put(c);
    for (char16_t c = 0xA0; c < 0x100; ++c)
        put(c);
    EXPECT_EQ(text, expected);
    // FE FF is no mark: þÿ.
    EXPECT_EQ(textDecoder::detect("\xFE\xFFok"), textDecoder::encoding::windows1252);
    EXPECT_EQ(textDecoder::windows1252("\xFE\xFFok"), "\xC3\xBE\xC3\xBFok");
    EXPECT_EQ(textDecoder::detect("\xEF\xBB"), textDecoder::encoding::windows1252); // a cut UTF-8 mark
    EXPECT_EQ(textDecoder::detect(""), textDecoder::encoding::windows1252);
}

TEST(factFileReader, marksChooseTheEncodingAndAreDropped)
{
    const std::string record = "match(\"z\xC3\xA9\xF0\x9F\x98\x80\",\"d\",\"t\",\"r\",1).";
    for (const std::string& bytes : {utf16le(record), "\xEF\xBB\xBF" + record}) {
        const auto content = read(bytes);
        ASSERT_EQ(content.matches.size(), 1u);
        EXPECT_EQ(content.matches[0].objectID.str(), "z\xC3\xA9\xF0\x9F\x98\x80");
    }
    EXPECT_EQ(read("\xFF\xFE").frames.size(), 0u);
    // Without a mark the same bytes are Windows-1252 characters.
    const auto ansi = read(record);
    EXPECT_EQ(ansi.matches.at(0).objectID.str(),
              "z\xC3\x83\xC2\xA9\xC3\xB0\xC5\xB8\xCB\x9C\xE2\x82\xAC");
}

// A fault of the encoding is met where the reading reaches it, as any other
// fault: here inside a quoted text, after "frame(\"".
TEST(factFileReader, brokenEncodingsAreReadingErrorsWithPosition)
{
    const std::string utf8 = "\xEF\xBB\xBF" "frame(\"";
    const std::string utf16 = std::string("\xFF\xFE" "f\0r\0a\0m\0e\0(\0\"\0", 16);
    const errorRow rows[] = {
        {utf8 + "ab\n\xC3\xA9x\xC3(", readError::invalidTerm, 2, 3},  // cut sequence
        {utf8 + "\xC0\x80", readError::invalidTerm, 1, 8},            // overlong
        {utf8 + "a\xED\xA0\x80", readError::invalidTerm, 1, 9},       // encoded surrogate
        {utf8 + "ab\xF4\x90\x80\x80", readError::invalidTerm, 1, 10}, // above U+10FFFF
        {utf8 + "abc\xFF", readError::invalidTerm, 1, 11},
        {utf8 + "\xE2\x82", readError::invalidTerm, 1, 8},
        {utf16 + std::string("a\0\n\0b\0\x00\xD8" "c\0", 10), readError::invalidTerm, 2, 2},  // high alone
        {utf16 + std::string("a\0\x00\xDC", 4), readError::invalidTerm, 1, 9},                // low alone
        {utf16 + std::string("a\0\x00\xD8", 4), readError::invalidTerm, 1, 9},                // high at the end
        {utf16 + std::string("a\0b", 3), readError::unexpectedEnd, 1, 9},                       // odd length
        // A fault of the text before it comes first.
        {"\xEF\xBB\xBF" "ab\n\xC3(", readError::wrongKeyword, 1, 1},
        {std::string("\xFF\xFE" "a\0 \0\x00\xD8", 8), readError::wrongKeyword, 1, 1},
    };
    for (const auto& r : rows)
        expectError(readingError(r.input), r);
}

TEST(textForm, exactRealsKeepTheBitsOfNaNs)
{
    struct row { std::uint64_t bits; const char* text; };
    const row rows[] = {
        {0x7FF8000000000000, "nan"}, {0xFFF8000000000000, "-nan"}, {0x7FF0000000000001, "nan(0x1)"},
        {0xFFFFFFFFFFFFFFFF, "-nan(0xfffffffffffff)"}, {0x7FF8000000000001, "nan(0x8000000000001)"},
        {0x3FF0000000000000, "1.0"}, {0x8000000000000000, "-0.0"}, {0xFFF0000000000000, "-inf"},
    };
    for (const auto& r : rows) {
        std::string text;
        textForm::appendRealExact(text, std::bit_cast<double>(r.bits));
        EXPECT_EQ(text, r.text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(onlyMatchFactor(text)), r.bits) << text;
    }
    // Log lines keep their one form of NaN.
    EXPECT_EQ(textForm::real(std::bit_cast<double>(std::uint64_t{0xFFF8000000000001})), "nan");
}
