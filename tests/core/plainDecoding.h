#pragma once
// Plain decoders written straight from the rules of each encoding, one
// character after the other, and random bytes to drive them with: the
// references that the fast decoders are compared with.

#include <random>
#include <string>
#include <vector>

namespace orlunTest {

// What a text decodes to, up to its first fault, and where in the bytes that
// fault starts (npos when there is none).
struct decoded {
    std::string utf8;
    std::size_t invalidAt = std::string::npos;
};

inline void putUtf8(std::string& out, char32_t c)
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

// One code unit after the other; a high surrogate with a low one after it is
// one character, any other surrogate stops the text. A lone last byte is no unit.
inline decoded plainUtf16le(const std::string& bytes)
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

// The well-formed sequences of UTF-8, by their first byte: how long they are
// and what their second byte may be; later bytes are 80..BF.
inline decoded plainUtf8(const std::string& bytes)
{
    decoded d;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = at(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c <= 0x7F) length = 1;
        else if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c == 0xE0) length = 3, low = 0xA0;
        else if (c >= 0xE1 && c <= 0xEC) length = 3;
        else if (c == 0xED) length = 3, high = 0x9F;
        else if (c >= 0xEE && c <= 0xEF) length = 3;
        else if (c == 0xF0) length = 4, low = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) length = 4;
        else if (c == 0xF4) length = 4, high = 0x8F;
        bool wellFormed = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k)
            wellFormed = k == 1 ? at(i + 1) >= low && at(i + 1) <= high : at(i + k) >= 0x80 && at(i + k) <= 0xBF;
        if (!wellFormed) {
            d.invalidAt = i;
            return d;
        }
        d.utf8 += bytes.substr(i, length);
        i += length;
    }
    return d;
}

// Every byte one character; 80..9F from the code page's table, the five it
// leaves out as the control characters of their value.
inline decoded plainWindows1252(const std::string& bytes)
{
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                      0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
    decoded d;
    for (unsigned char b : bytes)
        putUtf8(d.utf8, b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b);
    return d;
}

// Runs of ASCII (the fast path, at every alignment) mixed with two- and
// three-byte characters, pairs, lone and reversed halves, and odd lengths.
inline std::string randomUtf16le(std::mt19937& random)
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

// Runs of ASCII and well-formed sequences of every length, with now and then
// a byte out of place, a sequence cut short or one that is not allowed.
inline std::string randomUtf8(std::mt19937& random)
{
    std::uniform_int_distribution<int> kind(0, 19), length(0, 40), ascii(0, 0x7F), any(0, 0xFF),
        codePoint(0x80, 0x10FFFF);
    std::string bytes;
    const int parts = length(random) / 4;
    for (int i = 0; i < parts; ++i) {
        switch (kind(random)) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
            for (int n = length(random); n > 0; --n)
                bytes += static_cast<char>(ascii(random));
            break;
        case 8: case 9: case 10: case 11: case 12: case 13: case 14: {
            const auto c = static_cast<char32_t>(codePoint(random));
            if (c < 0xD800 || c > 0xDFFF)
                putUtf8(bytes, c);
            break;
        }
        case 15: {
            std::string whole;
            putUtf8(whole, static_cast<char32_t>(codePoint(random)));
            bytes += whole.substr(0, whole.size() - 1); // cut short (or a surrogate)
            break;
        }
        case 16: bytes += static_cast<char>(any(random)); break;
        case 17: bytes += "\xC0\x80"; break;             // overlong
        case 18: bytes += "\xF4\x90\x80\x80"; break;     // above U+10FFFF
        default: bytes += "\xED\xA0\x80"; break;         // a surrogate
        }
    }
    return bytes;
}

} // namespace orlunTest
