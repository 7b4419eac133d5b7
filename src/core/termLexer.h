#pragma once
// Reads the tokens of the term form from UTF-8 text: words, quoted texts, reals
// and punctuation, with white space, "%" line comments and "/* */" comments
// allowed between any two tokens. Each fault raises a readError at its place.

#include <initializer_list>
#include <string>
#include <string_view>

namespace orlun {

class termLexer {
public:
    termLexer(std::string_view text, const std::string& fileName);

    // True when only white space and comments are left.
    bool atEnd();

    // The next token's first character, not consumed; the end of the text is
    // an error here.
    char peek();
    void expect(char c);

    // [A-Za-z_][A-Za-z0-9_]*
    std::string_view word();
    // The index of the word found among choices.
    std::size_t oneOf(std::initializer_list<std::string_view> choices);
    void keyword(std::string_view expected) { oneOf({expected}); }

    // A quoted text with its escapes resolved; the view lasts until the next call.
    std::string_view quoted();

    // A decimal number (an integer too), "inf" or "nan", each with an optional
    // sign; "nan(0xHEX)" gives a NaN with those payload bits.
    double real();

    // Raises at the start of the token that peek() last looked at.
    [[noreturn]] void fail(const char* description, std::string detail);

private:
    void skipLayout();
    [[noreturn]] void failAt(const char* at, const char* description, std::string detail);
    std::string_view quotedSlow(const char* from);
    char32_t hexEscape(const char* at);

    const char* begin_;
    const char* p_;
    const char* end_;
    const std::string& fileName_;
    std::string scratch_;
};

} // namespace orlun
