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
    // UTF-16LE to UTF-8 in one pass, checking the surrogate pairs on the way.
    // out has room for 3 bytes per code unit; a lone last byte is not looked
    // at. written counts the bytes put out, up to the first unpaired surrogate
    // when there is one; invalidAt is where that surrogate starts in text, or npos.
    struct transcoded {
        std::size_t written;
        std::size_t invalidAt;
    };
    static transcoded utf16leToUtf8(std::string_view text, char* out);

    static void appendUtf8(std::string& out, char32_t c);

    // Windows-1252 to UTF-8: every byte is one character; the five bytes that
    // the code page leaves undefined are the C1 control characters of their value.
    static std::string windows1252(std::string_view bytes);
    // The same into out, which has room for 3 bytes per byte; gives the end.
    static char* windows1252(std::string_view bytes, char* out);
};

} // namespace orlun
