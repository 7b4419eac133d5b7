/*
 * Checks textDecoder::utf16leToUtf8 against a plain reference decoder on random input and on
 * chosen cases. Both the UTF-8 produced and the byte offset of the first invalid unit are
 * compared, with npos meaning none. Each call writes into a buffer with a guard tail, to catch any
 * write beyond the space the output may take.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "plainDecoding.h"
#include "textDecoder.h"

using orlun::textDecoder;

namespace {

using orlunTest::decoded;
using orlunTest::plainUtf16le;
using orlunTest::randomUtf16le;

// Room is three UTF-8 bytes per two input bytes: a lone BMP unit needs at most three, and a
// surrogate pair needs four for its four input bytes. Ten input bytes therefore give fifteen bytes
// of room. Integer division drops a trailing odd byte.
decoded fast(const std::string& bytes)
{
    const std::size_t room = bytes.size() / 2 * 3;
    constexpr std::size_t guard = 16;
    // The sixteen guard bytes after the room must still read 0x5A after decoding.
    std::string out(room + guard, '\x5A');
    const auto [written, invalidAt] = textDecoder::utf16leToUtf8(bytes, out.data());
    EXPECT_LE(written, room);
    EXPECT_EQ(out.substr(room), std::string(guard, '\x5A')) << "wrote past its room";
    return {out.substr(0, written), invalidAt};
}

} // namespace

TEST(textDecoder, utf16leToUtf8AgreesWithAPlainDecoder)
{
    // Fixed seeds make failures reproducible, and ASSERT stops at the first mismatch while naming
    // its seed and step.
    for (unsigned seed : {1u, 2u, 3u, 20261214u}) {
        std::mt19937 random(seed);
        for (int step = 0; step < 20000; ++step) {
            const std::string bytes = randomUtf16le(random);
            const decoded expected = plainUtf16le(bytes), got = fast(bytes);
            ASSERT_EQ(got.invalidAt, expected.invalidAt) << "seed " << seed << ", step " << step;
            ASSERT_EQ(got.utf8, expected.utf8) << "seed " << seed << ", step " << step;
        }
    }
}

TEST(textDecoder, utf16leToUtf8Cases)
{
    struct row {
        std::string bytes;
        std::string utf8;
        std::size_t invalidAt;
    };
    const auto npos = std::string::npos;
    // invalidAt is the byte offset of the offending unit, and output stops just before it. A low
    // surrogate after four units fails at 8, and in high, high, low the first high fails at 0. The
    // noncharacters U+FFFF and U+FFFE are still decoded.
    const row rows[] = {
        {"", "", npos},
        {"a", "", npos}, // a lone byte is no unit
        {std::string("a\0b\0c\0d\0e\0", 10), "abcde", npos},
        {std::string("\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 8), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", npos},
        {std::string("a\0b\0c\0d\0\x00\xDC", 10), "abcd", 8},          // low first
        {std::string("a\0\x00\xD8" "b\0", 6), "a", 2},                 // high, then no low
        {std::string("\x00\xD8\x00\xD8\x00\xDC", 6), "", 0},          // high, high, low
        {std::string("a\0b\0c\0\x3D\xD8\x00\xDE", 10), "abc\xF0\x9F\x98\x80", npos},
        {std::string("\xFF\xFF\xFE\xFF", 4), "\xEF\xBF\xBF\xEF\xBF\xBE", npos},
    };
    for (const auto& r : rows) {
        const decoded got = fast(r.bytes);
        EXPECT_EQ(got.utf8, r.utf8);
        EXPECT_EQ(got.invalidAt, r.invalidAt);
    }
}
