#pragma once
// What the first bytes of a fact file say about its encoding, and the checks
// and conversions that the reader needs: FF FE is UTF-16LE, EF BB BF is UTF-8,
// anything else (FE FF included) is Windows-1252 from the first byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace orlun {

class textDecoder {
public:
    enum class encoding { utf16le, utf8, windows1252 };

    static encoding detect(std::string_view bytes);
    static std::size_t markSize(encoding e) { return e == encoding::utf16le ? 2 : e == encoding::utf8 ? 3 : 0; }

    // Where the first invalid UTF-8 sequence starts, or npos.
    static std::size_t invalidUtf8(std::string_view text);
    // Where the first unpaired surrogate of UTF-16LE text starts, or npos; a
    // lone last byte is not looked at.
    static std::size_t invalidUtf16le(std::string_view text);

    static void appendUtf8(std::string& out, char32_t c);

    // Windows-1252 to UTF-8: every byte is one character; the five bytes that
    // the code page leaves undefined are the C1 control characters of their value.
    static std::string windows1252(std::string_view bytes);
};

} // namespace orlun
