/*
 * Tests utf16TextBuffer, which encodes quoted texts, reals and ASCII as UTF-16LE and hands the
 * bytes in chunks to a callback. The reference is textForm's UTF-8 form of the same values,
 * converted by referenceUtf16le. Random texts mix ASCII, escapes, valid characters of every UTF-8
 * length and malformed sequences. Random reals include signed zeros, extremes and arbitrary bit
 * patterns. Further tests check a text much longer than the chunk and putUtf16le on its own.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "textForm.h"
#include "utf16TextBuffer.h"

using namespace orlun;

namespace {

// UTF-8 to UTF-16LE straight from the rules: the well-formed sequences of the
// Unicode standard, every other byte U+FFFD on its own.
std::string referenceUtf16le(std::string_view utf8)
{
    std::string out;
    // Appends one 16-bit unit, low byte first.
    auto unit = [&](unsigned u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    // The bounds check makes a sequence cut off at the end of the input fail its test, so each of
    // its bytes becomes U+FFFD.
    auto inRange = [&](std::size_t at, unsigned low, unsigned high) { return at < n && s[at] >= low && s[at] <= high; };
    for (std::size_t i = 0; i < n;) {
        const unsigned c = s[i];
        std::size_t length = 0;
        // The lead-byte and second-byte ranges exclude overlong forms (C0, C1, E0 80–9F, F0
        // 80–8F), surrogates (ED A0–BF) and anything above U+10FFFF (F4 90 and up, F5 and up).
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF && inRange(i + 1, 0x80, 0xBF))
            length = 2;
        else if (c == 0xE0 && inRange(i + 1, 0xA0, 0xBF) && inRange(i + 2, 0x80, 0xBF))
            length = 3;
        else if (((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) && inRange(i + 1, 0x80, 0xBF) &&
                 inRange(i + 2, 0x80, 0xBF))
            length = 3;
        else if (c == 0xED && inRange(i + 1, 0x80, 0x9F) && inRange(i + 2, 0x80, 0xBF))
            length = 3;
        else if (c == 0xF0 && inRange(i + 1, 0x90, 0xBF) && inRange(i + 2, 0x80, 0xBF) && inRange(i + 3, 0x80, 0xBF))
            length = 4;
        else if (c >= 0xF1 && c <= 0xF3 && inRange(i + 1, 0x80, 0xBF) && inRange(i + 2, 0x80, 0xBF) &&
                 inRange(i + 3, 0x80, 0xBF))
            length = 4;
        else if (c == 0xF4 && inRange(i + 1, 0x80, 0x8F) && inRange(i + 2, 0x80, 0xBF) && inRange(i + 3, 0x80, 0xBF))
            length = 4;
        // Only the lead byte is consumed here. Its continuation bytes then fail one by one as
        // well, so "\xE2\x82" gives two U+FFFD.
        if (length == 0) {
            unit(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: 7, 5, 4 or 3 of them for lengths 1 to 4.
        char32_t cp = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        i += length;
        // Example: U+1F600 minus 0x10000 is 0xF600, and its top ten bits 0x3D give D83D while its
        // low ten bits 0x200 give DE00, the bytes 3D D8 00 DE.
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

// Texts of every length around the 16-byte blocks, mostly plain ASCII with
// escapes, characters of every UTF-8 length, and broken sequences.
std::string randomText(std::mt19937& random)
{
    static const std::vector<std::string> pieces = {
        "a", "Z", " ", "~", "\"", "\\", "\n", "\r", "\t", std::string(1, '\0'), "\x01", "\x1F", "\x7F",
        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xED\x9F\xBF", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF",
        "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80",
        "\xF0\x80\x80\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFE", "\xFF",
    };
    std::string text;
    // This is a target length; the last piece added may run past it.
    const int length = std::uniform_int_distribution<int>(0, 70)(random);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    // Six in ten draws give a printable ASCII byte, three give a listed piece and one gives any
    // byte at all.
    std::uniform_int_distribution<int> kind(0, 9), byte(0, 255), ascii('0', 'z');
    while (static_cast<int>(text.size()) < length) {
        const int k = kind(random);
        if (k < 6)
            text += static_cast<char>(ascii(random));
        else if (k < 9)
            text += pieces[piece(random)];
        else
            text += static_cast<char>(byte(random));
    }
    return text;
}

double randomReal(std::mt19937& random)
{
    // Chosen values include negative zero, 1e22 and the smallest subnormal, 5e-324.
    static const double typed[] = {0.0, -0.0, 1.0, 0.5, 0.75, 0.1, 1e22, 5e-324};
    switch (std::uniform_int_distribution<int>(0, 2)(random)) {
    case 0: return typed[std::uniform_int_distribution<std::size_t>(0, std::size(typed) - 1)(random)];
    case 1: return std::uniform_real_distribution<double>(-1e3, 1e3)(random);
    // Two 32-bit draws form all 64 bits, so infinities, subnormals and NaNs with any payload can
    // all occur.
    default: return std::bit_cast<double>((std::uint64_t{random()} << 32) | random()); // NaNs with payloads too
    }
}

} // namespace

// The same sequence of texts and reals, by the buffer and by the reference
// (textForm's UTF-8 forms converted as above), in chunks of every size.
TEST(utf16TextBuffer, writesWhatTheReferenceWrites)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        // The chunk size is a power of two from 1 to 4096.
        const std::size_t chunkSize = std::size_t{1} << std::uniform_int_distribution<int>(0, 12)(random);
        std::string written;
        std::size_t chunks = 0;
        std::string expected = "\xFF\xFE";
        {
            // Each callback appends its bytes and counts one chunk.
            utf16TextBuffer out([&](std::string_view bytes) { written += bytes, ++chunks; }, chunkSize);
            // The byte order mark goes through raw and is therefore expected unchanged at the
            // start.
            out.raw("\xFF\xFE");
            for (int step = 0; step < 500; ++step) {
                switch (std::uniform_int_distribution<int>(0, 2)(random)) {
                case 0: {
                    const std::string text = randomText(random);
                    out.quoted(text);
                    expected += referenceUtf16le(textForm::quoted(text));
                    break;
                }
                case 1: {
                    const double value = randomReal(random);
                    out.real(value);
                    std::string text;
                    textForm::appendRealExact(text, value);
                    expected += referenceUtf16le(text);
                    break;
                }
                default:
                    out.ascii("),s(f(");
                    expected += referenceUtf16le("),s(f(");
                }
                // The buffer may still hold bytes back, but every byte already handed over must
                // match the expected output at the same position.
                ASSERT_EQ(written, expected.substr(0, written.size())) << "seed " << seed << " step " << step;
            }
            // flush hands over the remainder, and the inner scope ends the buffer's life before
            // the full comparison.
            out.flush();
        }
        EXPECT_EQ(written, expected) << "seed " << seed;
        // Requires the output to have reached the callback in more than one call.
        EXPECT_GT(chunks, 1u);
    }
}

TEST(utf16TextBuffer, aTextLongerThanTheChunkIsWrittenWhole)
{
    std::string text(100000, 'x');
    text[50000] = '\n';
    std::string written;
    // A 64-byte chunk against about 200000 output bytes: the text must still arrive whole, with
    // its middle newline escaped, and equal the reference byte for byte.
    utf16TextBuffer out([&](std::string_view bytes) { written += bytes; }, 64);
    out.quoted(text);
    out.flush();
    EXPECT_EQ(written, referenceUtf16le(textForm::quoted(text)));
}

TEST(utf16TextBuffer, convertsUtf8AsTheReferenceDoes)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        const std::string text = randomText(random) + randomText(random);
        // Two output bytes per input byte is enough, because every UTF-8 byte yields at most one
        // unit and a four-byte sequence yields only two.
        std::string out(2 * text.size(), '\0');
        // putUtf16le returns the end of what it wrote, which gives the length to keep.
        out.resize(static_cast<std::size_t>(utf16TextBuffer::putUtf16le(out.data(), text) - out.data()));
        EXPECT_EQ(out, referenceUtf16le(text)) << "seed " << seed;
    }
}
