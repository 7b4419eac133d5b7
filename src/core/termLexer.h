#pragma once
// Reads the tokens of the term form: words, quoted texts, reals and
// punctuation, with white space, "%" line comments and "/* */" comments
// allowed between any two tokens. Each fault raises a readError at its place.
// The text is read where it lies, as UTF-8 or as UTF-16LE code units, and must
// hold valid code units of its encoding (the reader checks them first).

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "readError.h"

namespace orlun {

struct utf8Units {
    static constexpr std::size_t size = 1;
    static char32_t at(const char* p) { return static_cast<unsigned char>(*p); }
    // Whether the code unit at p begins a character (counts as a column).
    static bool startsCharacter(const char* p) { return (static_cast<unsigned char>(*p) & 0xC0) != 0x80; }
    static void appendUtf8(std::string& out, const char* from, const char* to) { out.append(from, to); }
};

struct utf16leUnits {
    static constexpr std::size_t size = 2;
    static char32_t at(const char* p)
    {
        return static_cast<char32_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
    }
    static bool startsCharacter(const char* p) { return at(p) < 0xDC00 || at(p) > 0xDFFF; }
    static void appendUtf8(std::string& out, const char* from, const char* to);
};

template <class Units>
class termLexer {
public:
    termLexer(std::string_view text, const std::string& fileName);

    // True when only white space and comments are left.
    bool atEnd();

    // The next token's first character (a code unit, not consumed); the end
    // of the text is an error here.
    char32_t peek();
    void expect(char c);

    // The index of the word ([A-Za-z_][A-Za-z0-9_]*) found among choices.
    std::size_t oneOf(std::initializer_list<std::string_view> choices);
    void keyword(std::string_view expected) { oneOf({expected}); }

    // A quoted text with its escapes resolved, as UTF-8; the view lasts until the next call.
    std::string_view quoted();

    // A decimal number (an integer too), "inf" or "nan", each with an optional
    // sign; "nan(0xHEX)" gives a NaN with those payload bits.
    double real();

    // Raises at the start of the token that peek() last looked at.
    [[noreturn]] void fail(const char* description, std::string detail);

    static readError errorAt(std::string_view text, const char* at, const char* description,
                             const std::string& fileName, std::string detail);

private:
    char32_t at(const char* p, std::size_t k = 0) const { return Units::at(p + k * Units::size); }
    std::size_t unitsLeft(const char* p) const { return static_cast<std::size_t>(end_ - p) / Units::size; }
    void skipLayout();
    const char* wordEnd(const char* from) const;
    bool isWord(const char* from, const char* to, std::string_view word) const;
    [[noreturn]] void failAt(const char* at, const char* description, std::string detail);
    char32_t hexEscape(const char* at);
    double number(const char* from, const char* to);

    std::string_view text_;
    const char* p_;
    const char* end_;
    const std::string& fileName_;
    std::string scratch_;
};

extern template class termLexer<utf8Units>;
extern template class termLexer<utf16leUnits>;

} // namespace orlun
