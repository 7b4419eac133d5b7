/*
 * Tells a fact file's encoding from its byte-order mark, checks UTF-8, and turns UTF-16LE and
 * Windows-1252 into UTF-8. The conversions write into a buffer that the caller sized at three
 * bytes per input unit, and give back where they ended. Runs of ASCII go through eight bytes at a
 * time (eight units with SSE2, else four), and everything else goes through putUtf8 one character
 * at a time. The checks report where the input stops being valid rather than replacing anything.
 */
#include "textDecoder.h"

#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace orlun {

namespace {

bool startsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

// 0x80..0x9F of Windows-1252.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// memcpy allows a read at any alignment; any set top bit means a byte that is not ASCII.
bool eightAscii(const unsigned char* s)
{
    std::uint64_t word;
    std::memcpy(&word, s, 8);
    return (word & 0x8080808080808080ull) == 0;
}

// Writes 1 to 4 bytes and gives the new end. Example: U+00E9 is below 0x800, so it becomes 0xC3,
// 0xA9. Callers pass values up to U+10FFFF.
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

} // namespace

textDecoder::encoding textDecoder::detect(std::string_view bytes)
{
    if (startsWith(bytes, "\xFF\xFE"))
        return encoding::utf16le;
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return encoding::utf8;
    // Text without a mark is Windows-1252, even if it would be valid UTF-8.
    return encoding::windows1252;
}

std::size_t textDecoder::invalidUtf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // The bound check makes a sequence cut off at the end invalid.
    auto continuation = [&](std::size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return at < n && s[at] >= low && s[at] <= high;
    };
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n && eightAscii(s + i)) {
            i += 8;
            continue;
        }
        const unsigned char c = s[i];
        std::size_t length = 0;
        if (c < 0x80) {
            length = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = continuation(i + 1) ? 2 : 0;
        } else if (c >= 0xE0 && c <= 0xEF) {
            // No overlong forms (E0) and no surrogates (ED).
            const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
            length = continuation(i + 1, low, high) && continuation(i + 2) ? 3 : 0;
        } else if (c >= 0xF0 && c <= 0xF4) {
            // No overlong forms (F0) and nothing above U+10FFFF (F4).
            const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
            // Example: F4 90 80 80 fails, because 0x90 is above the 0x8F allowed after F4.
            length = continuation(i + 1, low, high) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
        }
        // This is the position of the lead byte, not of the bad continuation byte.
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

textDecoder::transcoded textDecoder::utf16leToUtf8(std::string_view text, char* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    // An odd last byte is dropped.
    const std::size_t n = text.size() / 2 * 2;
    char* const begin = out;
    std::size_t i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Eight units below U+0080 at a time: their low bytes are the text.
        if (i + 16 <= n) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
            // The mask keeps bits 7 to 15 of each unit, and the compare sets both bytes of each
            // unit that is below U+0080. movemask therefore gives two bits per unit, and 0xFFFF
            // means all eight units are ASCII.
            const int ascii = _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128()));
            // All eight bytes go out, but only those of the leading ASCII units
            // count; the room of the units still to come covers the rest.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            if (ascii == 0xFFFF) {
                out += 8;
                i += 16;
                continue;
            }
            // Counts the trailing set bits and halves them to get units. Example: if units 0 to 2
            // are ASCII and unit 3 is not, there are 6 ones, so 3 units.
            const int leading = std::countr_one(static_cast<unsigned>(ascii)) / 2;
            out += leading;
            // From here, control skips the four-unit path and goes to the single-unit code.
            i += 2 * static_cast<std::size_t>(leading);
            // Now at a unit of U+0080 or above.
        } else
#endif
        // Four at a time, where SSE2 is missing or near the end.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            // The high byte and bit 7 of all four units are zero.
            if ((word & 0xFF80FF80FF80FF80ull) == 0) {
                // Example: for units a, b, c, d, this step leaves a|b<<8 in the low half and
                // c|d<<8 at bit 32. The OR with word>>16 then joins them as a|b<<8|c<<16|d<<24.
                word = (word | word >> 8) & 0x0000FFFF0000FFFFull;
                const auto four = static_cast<std::uint32_t>(word | word >> 16);
                // The load and the store both rely on the byte order of little-endian.
                static_assert(std::endian::native == std::endian::little);
                std::memcpy(out, &four, 4);
                out += 4;
                i += 8;
                continue;
            }
        }
        char32_t c = static_cast<char32_t>(s[i] | s[i + 1] << 8);
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            i += 2;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate in the last unit gets low 0 and so fails.
            const char32_t low = i + 4 <= n ? static_cast<char32_t>(s[i + 2] | s[i + 3] << 8) : 0;
            // This also rejects a lone low surrogate, since c > 0xDBFF.
            if (c > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
                return {static_cast<std::size_t>(out - begin), i};
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // This skips the low unit as well; the next line skips the high one.
            i += 2;
        }
        i += 2;
        out = putUtf8(out, c);
    }
    return {static_cast<std::size_t>(out - begin), std::string_view::npos};
}

void textDecoder::appendUtf8(std::string& out, char32_t c)
{
    char bytes[4];
    out.append(bytes, putUtf8(bytes, c));
}

std::string textDecoder::windows1252(std::string_view bytes)
{
    // At most 3 bytes per input byte: the table values are below 0x10000, and bytes from 0xA0 up
    // need 2.
    std::string text(3 * bytes.size(), '\0');
    text.resize(static_cast<std::size_t>(windows1252(bytes, text.data()) - text.data()));
    return text;
}

char* textDecoder::windows1252(std::string_view bytes, char* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        if (i + 8 <= n && eightAscii(s + i)) {
            std::memcpy(out, s + i, 8);
            out += 8;
            i += 8;
            continue;
        }
        const unsigned char b = s[i++];
        // Bytes from 0xA0 up keep their own value as the code point.
        out = putUtf8(out, b >= 0x80 && b < 0xA0 ? cp1252High[b - 0x80] : b);
    }
    return out;
}

} // namespace orlun
