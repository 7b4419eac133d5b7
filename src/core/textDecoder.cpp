/*
 * Decides a fact file's encoding from its first bytes and turns the text into UTF-8. decode()
 * strips the mark, then either checks UTF-8 in place with invalidUtf8() and hands it back
 * uncopied, or converts UTF-16LE or Windows-1252 into the caller's storage, which then holds the
 * returned view. Both converters size storage for the worst case first, write through a raw
 * pointer and shrink it to what was written.
 */
#include "textDecoder.h"

#include <cstdint>
#include <cstring>

#include "readError.h"

namespace orlun {

namespace {

constexpr std::uint64_t highBits = 0x8080808080808080ull;

bool startsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

// Writes c as 1 to 4 UTF-8 bytes chosen by its size, e.g. U+20AC becomes E2 82 AC, and returns the
// position after them.
char* putUtf8(char* out, char32_t c)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// 0x80..0x9F of Windows-1252; the five bytes it leaves undefined stay the
// C1 control characters of the same value.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string_view decodeWindows1252(std::string_view bytes, std::string& storage)
{
    // Three bytes per input byte covers the worst case: the table's largest value, U+2122, needs
    // three, and bytes A0..FF become U+00A0..U+00FF in two.
    storage.resize(bytes.size() * 3);
    char* out = storage.data();
    for (unsigned char b : bytes) {
        if (b < 0x80)
            *out++ = static_cast<char>(b);
        else
            out = putUtf8(out, b < 0xA0 ? cp1252High[b - 0x80] : b);
    }
    storage.resize(static_cast<std::size_t>(out - storage.data()));
    return storage;
}

std::string_view decodeUtf16le(std::string_view bytes, std::string& storage, const std::string& fileName)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    // Three bytes per code unit is enough: a unit below U+10000 needs at most three, and a
    // surrogate pair's two units make four.
    storage.resize(units * 3);
    char* const start = storage.data();
    char* out = start;
    // An error carries the UTF-8 written so far, so its place is where decoding stopped.
    auto fail = [&](const char* description, const char* detail) {
        return readError::at(description, fileName, std::string_view(start, static_cast<std::size_t>(out - start)),
                             detail);
    };
    std::size_t i = 0;
    while (i < units) {
        // Four code units below U+0080 at a time.
        if (i + 4 <= units) {
            std::uint64_t word;
            std::memcpy(&word, in + 2 * i, 8);
            // Each 16-bit lane must have no bit above 0x7F, so all four units are ASCII and the
            // low byte of each lane is its output.
            if ((word & 0xFF80FF80FF80FF80ull) == 0) {
                out[0] = static_cast<char>(word);
                out[1] = static_cast<char>(word >> 16);
                out[2] = static_cast<char>(word >> 32);
                out[3] = static_cast<char>(word >> 48);
                out += 4;
                i += 4;
                continue;
            }
        }
        char32_t c = in[2 * i] | (in[2 * i + 1] << 8);
        ++i;
        if (c >= 0xD800 && c <= 0xDFFF) {
            const char32_t low = i < units ? char32_t(in[2 * i] | (in[2 * i + 1] << 8)) : 0;
            // A low surrogate first, a high one at the very end, or a high one followed by
            // anything but a low one is refused; e.g. D83D DE00 gives U+1F600.
            if (c > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
                throw fail(readError::invalidTerm, "unpaired UTF-16 surrogate");
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        }
        out = putUtf8(out, c);
    }
    // Checked after the loop, so a surrogate fault earlier in the text is reported first; units
    // already left the odd byte out.
    if (bytes.size() % 2)
        throw fail(readError::unexpectedEnd, "the last UTF-16 code unit lacks a byte");
    storage.resize(static_cast<std::size_t>(out - start));
    return storage;
}

} // namespace

textDecoder::encoding textDecoder::detect(std::string_view bytes)
{
    if (startsWith(bytes, "\xFF\xFE"))
        return encoding::utf16le;
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return encoding::utf8;
    return encoding::windows1252;
}

std::string_view textDecoder::decode(std::string_view bytes, std::string& storage, const std::string& fileName)
{
    switch (detect(bytes)) {
    case encoding::utf16le:
        // Marks are cut off before decoding; Windows-1252 has none, so all of its bytes are text.
        return decodeUtf16le(bytes.substr(2), storage, fileName);
    case encoding::utf8: {
        const std::string_view text = bytes.substr(3);
        const std::size_t bad = invalidUtf8(text);
        if (bad != std::string_view::npos)
            throw readError::at(readError::invalidTerm, fileName, text.substr(0, bad), "invalid UTF-8");
        // Valid UTF-8 is returned as a view into bytes, and storage is left untouched.
        return text;
    }
    case encoding::windows1252:
        break;
    }
    return decodeWindows1252(bytes, storage);
}

std::size_t textDecoder::invalidUtf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    auto continuation = [&](std::size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return at < n && s[at] >= low && s[at] <= high;
    };
    std::size_t i = 0;
    while (i < n) {
        // Eight bytes without a high bit are ASCII and skipped in one step.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & highBits) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        std::size_t length = 0;
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = continuation(i + 1) ? 2 : 0;
        else if (c >= 0xE0 && c <= 0xEF) {
            // No overlong forms (E0) and no surrogates (ED).
            const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
            // E.g. ED A0 80 would be U+D800 and fails, since A0 is above 9F.
            length = continuation(i + 1, low, high) && continuation(i + 2) ? 3 : 0;
        } else if (c >= 0xF0 && c <= 0xF4) {
            // No overlong forms (F0) and nothing above U+10FFFF (F4).
            const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
            length = continuation(i + 1, low, high) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
        }
        // A zero length covers every other lead byte: C0, C1 and F5..FF never start a sequence,
        // 80..BF is a stray continuation, and a sequence cut short by the end fails in
        // continuation().
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

} // namespace orlun
