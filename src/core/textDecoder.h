#pragma once
// Turns the bytes of a fact file into UTF-8 text by its byte order mark:
// FF FE is UTF-16LE, EF BB BF is UTF-8, anything else (FE FF included) is
// Windows-1252 from the first byte. Invalid UTF-8, an unpaired UTF-16
// surrogate or a lone last byte of UTF-16 is a reading error at its position.

#include <string>
#include <string_view>

namespace orlun {

class textDecoder {
public:
    enum class encoding { utf16le, utf8, windows1252 };

    static encoding detect(std::string_view bytes);

    // The text without its mark: a view into bytes when they are UTF-8
    // already, otherwise into storage.
    static std::string_view decode(std::string_view bytes, std::string& storage, const std::string& fileName);

    // Where the first invalid UTF-8 sequence starts, or npos.
    static std::size_t invalidUtf8(std::string_view text);
};

} // namespace orlun
