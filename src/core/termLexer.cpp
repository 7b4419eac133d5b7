#include "termLexer.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>

#include "readError.h"

namespace orlun {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isWordChar(char c) { return isWordStart(c) || isDigit(c); }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

void appendUtf8(std::string& out, char32_t c)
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

} // namespace

termLexer::termLexer(std::string_view text, const std::string& fileName)
    : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), fileName_(fileName)
{
}

void termLexer::failAt(const char* at, const char* description, std::string detail)
{
    throw readError::at(description, fileName_, std::string_view(begin_, static_cast<std::size_t>(at - begin_)),
                        std::move(detail));
}

void termLexer::fail(const char* description, std::string detail)
{
    failAt(p_, description, std::move(detail));
}

void termLexer::skipLayout()
{
    while (p_ < end_) {
        const char c = *p_;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v') {
            ++p_;
        } else if (c == '%') {
            while (p_ < end_ && *p_ != '\n')
                ++p_;
        } else if (c == '/') {
            const char* start = p_;
            if (p_ + 1 >= end_ || p_[1] != '*')
                failAt(start, readError::wrongComment, "a comment starts with \"/*\"");
            p_ += 2;
            for (;;) {
                if (p_ + 1 >= end_)
                    failAt(start, readError::wrongComment, "this comment has no \"*/\"");
                if (p_[0] == '*' && p_[1] == '/')
                    break;
                ++p_;
            }
            p_ += 2;
        } else {
            return;
        }
    }
}

bool termLexer::atEnd()
{
    skipLayout();
    return p_ == end_;
}

char termLexer::peek()
{
    skipLayout();
    if (p_ == end_)
        fail(readError::unexpectedEnd, {});
    return *p_;
}

void termLexer::expect(char c)
{
    if (peek() != c)
        fail(readError::invalidTerm, "expected " + quote(std::string_view(&c, 1)));
    ++p_;
}

std::string_view termLexer::word()
{
    if (!isWordStart(peek()))
        fail(readError::invalidTerm, "expected a word");
    const char* start = p_;
    while (p_ < end_ && isWordChar(*p_))
        ++p_;
    return {start, static_cast<std::size_t>(p_ - start)};
}

std::size_t termLexer::oneOf(std::initializer_list<std::string_view> choices)
{
    auto expected = [&] {
        std::string text = "expected ";
        std::size_t left = choices.size();
        for (std::string_view choice : choices)
            text += quote(choice) + (--left > 1 ? ", " : left == 1 ? " or " : "");
        return text;
    };
    if (!isWordStart(peek()))
        fail(readError::invalidTerm, expected());
    const char* start = p_;
    const std::string_view found = word();
    std::size_t index = 0;
    for (std::string_view choice : choices) {
        if (found == choice)
            return index;
        ++index;
    }
    failAt(start, readError::wrongKeyword, expected() + ", found " + quote(found));
}

std::string_view termLexer::quoted()
{
    if (peek() != '"')
        fail(readError::invalidTerm, "expected a quoted text");
    const char* from = ++p_;
    for (const char* q = from; q < end_; ++q) {
        if (*q == '"') {
            p_ = q + 1;
            return {from, static_cast<std::size_t>(q - from)};
        }
        if (*q == '\\')
            return quotedSlow(from);
    }
    p_ = end_;
    fail(readError::unexpectedEnd, "the quoted text has no closing quote");
}

char32_t termLexer::hexEscape(const char* at)
{
    // at points to the backslash of \uXXXX.
    if (end_ - at < 6)
        failAt(end_, readError::unexpectedEnd, "incomplete \\u escape");
    char32_t c = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = hexValue(at[i]);
        if (digit < 0)
            failAt(at, readError::invalidTerm, "\\u takes four hexadecimal digits");
        c = c * 16 + static_cast<char32_t>(digit);
    }
    return c;
}

std::string_view termLexer::quotedSlow(const char* from)
{
    scratch_.clear();
    const char* q = from;
    for (;;) {
        if (q >= end_) {
            p_ = end_;
            fail(readError::unexpectedEnd, "the quoted text has no closing quote");
        }
        const char c = *q;
        if (c == '"')
            break;
        if (c != '\\') {
            scratch_ += c;
            ++q;
            continue;
        }
        if (q + 1 >= end_) {
            p_ = end_;
            fail(readError::unexpectedEnd, "incomplete escape");
        }
        switch (q[1]) {
        case '\\': scratch_ += '\\'; break;
        case '"': scratch_ += '"'; break;
        case 'n': scratch_ += '\n'; break;
        case 'r': scratch_ += '\r'; break;
        case 't': scratch_ += '\t'; break;
        case 'u': {
            // A surrogate pair written as two escapes is one character; a lone
            // surrogate is no character at all.
            char32_t unit = hexEscape(q);
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                failAt(q, readError::invalidTerm, "unpaired surrogate escape");
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const bool lowFollows = end_ - q >= 12 && q[6] == '\\' && q[7] == 'u';
                const char32_t low = lowFollows ? hexEscape(q + 6) : 0;
                if (low < 0xDC00 || low > 0xDFFF)
                    failAt(q, readError::invalidTerm, "unpaired surrogate escape");
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                q += 6;
            }
            appendUtf8(scratch_, unit);
            q += 6;
            continue;
        }
        default:
            failAt(q, readError::invalidTerm, "unknown escape");
        }
        q += 2;
    }
    p_ = q + 1;
    return scratch_;
}

double termLexer::real()
{
    const char first = peek();
    const char* start = p_;
    const char* q = p_;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    if (q < end_ && isWordStart(*q)) {
        const char* wordStart = q;
        while (q < end_ && isWordChar(*q))
            ++q;
        const std::string_view name(wordStart, static_cast<std::size_t>(q - wordStart));
        double value = 0;
        if (name == "inf") {
            value = std::numeric_limits<double>::infinity();
        } else if (name == "nan") {
            std::uint64_t payload = std::uint64_t{1} << 51;
            if (q < end_ && *q == '(') {
                if (end_ - q < 4 || q[1] != '0' || q[2] != 'x')
                    failAt(q, readError::invalidTerm, "a NaN payload is written nan(0xHEX)");
                const char* digits = q + 3;
                auto [stop, ec] = std::from_chars(digits, end_, payload, 16);
                if (ec != std::errc() || stop == digits || payload == 0 || payload >> 52 || stop >= end_ ||
                    *stop != ')')
                    failAt(q, readError::invalidTerm, "a NaN payload is 1 to 52 bits, written nan(0xHEX)");
                q = stop + 1;
            }
            value = std::bit_cast<double>((std::uint64_t{0x7FF} << 52) | payload);
        } else {
            failAt(wordStart, readError::wrongKeyword, "expected a number, found " + quote(name));
        }
        p_ = q;
        return negative ? -value : value;
    }
    // digits [. digits] [(e|E) [+-] digits]
    const char* digits = q;
    auto skipDigits = [&] {
        const char* from = q;
        while (q < end_ && isDigit(*q))
            ++q;
        return q > from;
    };
    bool valid = skipDigits();
    if (valid && q < end_ && *q == '.') {
        ++q;
        valid = skipDigits();
    }
    if (valid && q < end_ && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < end_ && (*q == '+' || *q == '-'))
            ++q;
        valid = skipDigits();
    }
    if (!valid) {
        if (q == end_)
            failAt(end_, readError::unexpectedEnd, "incomplete number");
        failAt(first == '-' || first == '+' || isDigit(first) ? q : start, readError::invalidTerm,
               "expected a number");
    }
    double value = 0;
    auto [stop, ec] = std::from_chars(digits, q, value);
    if (ec != std::errc() || stop != q)
        failAt(start, readError::invalidTerm, "the number is out of the range of a double");
    p_ = q;
    return negative ? -value : value;
}

} // namespace orlun
