#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "textDecoder.h"

using orlun::textDecoder;

namespace {

// Straight from the rules: one code unit after the other; a high surrogate
// with a low one after it is one character, any other surrogate stops the text.
struct decoded {
    std::string utf8;
    std::size_t invalidAt = std::string::npos;
};

void putUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

decoded reference(const std::string& bytes)
{
    std::vector<char32_t> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    decoded d;
    for (std::size_t k = 0; k < units.size(); ++k) {
        const char32_t u = units[k];
        const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
            putUtf8(d.utf8, 0x10000 + ((u - 0xD800) << 10) + (units[k + 1] - 0xDC00));
            ++k;
        } else if (high || low) {
            d.invalidAt = 2 * k;
            return d;
        } else {
            putUtf8(d.utf8, u);
        }
    }
    return d;
}

decoded fast(const std::string& bytes)
{
    const std::size_t room = bytes.size() / 2 * 3;
    constexpr std::size_t guard = 16;
    std::string out(room + guard, '\x5A');
    const auto [written, invalidAt] = textDecoder::utf16leToUtf8(bytes, out.data());
    EXPECT_LE(written, room);
    EXPECT_EQ(out.substr(room), std::string(guard, '\x5A')) << "wrote past its room";
    return {out.substr(0, written), invalidAt};
}

// Runs of ASCII (the fast path, at every alignment) mixed with two- and
// three-byte characters, pairs, lone and reversed halves, and odd lengths.
std::string randomUtf16le(std::mt19937& random)
{
    std::uniform_int_distribution<int> kind(0, 9), length(0, 40), ascii(0, 0x7F), bmp(0x80, 0xFFFF),
        half(0, 0x3FF);
    std::string bytes;
    auto unit = [&](char32_t u) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    };
    const int parts = length(random) / 4;
    for (int i = 0; i < parts; ++i) {
        switch (kind(random)) {
        case 0:
        case 1:
        case 2:
            for (int n = length(random); n > 0; --n)
                unit(static_cast<char32_t>(ascii(random)));
            break;
        case 3:
        case 4: {
            const auto u = static_cast<char32_t>(bmp(random));
            if (u < 0xD800 || u > 0xDFFF)
                unit(u);
            break;
        }
        case 5:
        case 6:
            unit(static_cast<char32_t>(0xD800 + half(random)));
            unit(static_cast<char32_t>(0xDC00 + half(random)));
            break;
        case 7: unit(static_cast<char32_t>(0xD800 + half(random))); break; // high alone
        case 8: unit(static_cast<char32_t>(0xDC00 + half(random))); break; // low alone
        default:
            // A unit whose high byte is zero but whose low byte is not ASCII.
            unit(static_cast<char32_t>(0x80 + ascii(random)));
        }
    }
    if (kind(random) == 0)
        bytes += static_cast<char>(ascii(random)); // a lone last byte
    return bytes;
}

} // namespace

TEST(textDecoder, utf16leToUtf8AgreesWithAPlainDecoder)
{
    for (unsigned seed : {1u, 2u, 3u, 20261214u}) {
        std::mt19937 random(seed);
        for (int step = 0; step < 20000; ++step) {
            const std::string bytes = randomUtf16le(random);
            const decoded expected = reference(bytes), got = fast(bytes);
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
