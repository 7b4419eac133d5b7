#pragma once
// Reads the tokens of the term form from UTF-8 text: words, quoted texts,
// reals and punctuation, with white space, "%" line comments and "/* */"
// comments allowed between any two tokens. Each fault raises a readError at
// its place. The text is decoded as the tokens need it.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "decodedText.h"
#include "readError.h"

namespace orlun {

class termLexer {
public:
    termLexer(decodedText& text, const std::string& fileName);

    // True when only white space and comments are left.
    bool atEnd()
    {
        skipLayout();
        return p_ == end_;
    }

    // The next token's first byte (not consumed); the end of the text is an error here.
    char32_t peek()
    {
        skipLayout();
        if (p_ == end_)
            fail(readError::unexpectedEnd, {});
        return static_cast<unsigned char>(*p_);
    }

    void expect(char c)
    {
        skipLayout();
        if (p_ == end_ || *p_ != c)
            expectFailed(c);
        ++p_;
    }

    // The index of the word ([A-Za-z_][A-Za-z0-9_]*) found among choices.
    std::size_t oneOf(std::initializer_list<std::string_view> choices);
    void keyword(std::string_view expected) { oneOf({expected}); }

    // A quoted text with its escapes resolved. The view lies in the text read,
    // which never moves, unless quotedWasCopied(): then it lasts until the next call.
    std::string_view quoted();
    bool quotedWasCopied() const { return copied_; }

    // A decimal number (an integer too), "inf" or "nan", each with an optional
    // sign; "nan(0xHEX)" gives a NaN with those payload bits.
    double real();

    // Raises at the start of the token that peek() last looked at.
    [[noreturn]] void fail(const char* description, std::string detail);

private:
    // Most tokens follow one another directly or after one blank.
    void skipLayout()
    {
        if (p_ < end_ && static_cast<unsigned char>(*p_) > ' ' && *p_ != '%' && *p_ != '/')
            return;
        skipLayoutSlowly();
    }
    void skipLayoutSlowly();
    // Whether the text goes on at p, decoding more of it if need be.
    bool within(const char* p)
    {
        while (p >= end_)
            if (!more())
                return false;
        return true;
    }
    // Whether at least n bytes are there from p on, decoding more if need be.
    bool hasBytes(const char* p, std::size_t n) { return within(p + n - 1); }
    bool more();
    [[noreturn]] void expectFailed(char c);
    char32_t at(const char* p, std::size_t k = 0) const { return static_cast<unsigned char>(p[k]); }
    const char* wordEnd(const char* from);
    // The first '"' or '\\' from q on, or the end.
    const char* quoteOrBackslash(const char* q);
    [[noreturn]] void failAt(const char* at, const char* description, std::string detail);
    char32_t hexEscape(const char* at);
    double number(const char* from, const char* to);

    decodedText& text_;
    const char* p_;
    const char* end_; // of what has been decoded so far
    const std::string& fileName_;
    std::string scratch_;
    bool copied_ = false;
};

} // namespace orlun
