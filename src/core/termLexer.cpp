/*
 * Turns decoded text into tokens by moving one pointer, p_, through the bytes decoded so far,
 * which end at end_. Each token reader skips layout first. It then looks at bytes through within()
 * and hasBytes(), which call more() to decode further text when a token reaches end_. Quoted texts
 * are handed out in place unless they hold an escape; then they are rebuilt in scratch_. Every
 * fault goes through failAt(), which throws.
 */
#include "termLexer.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "textDecoder.h"

namespace orlun {

namespace {

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isWordStart(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isWordChar(char32_t c) { return isWordStart(c) || isDigit(c); }
bool isLayout(char32_t c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v'; }

int hexValue(char32_t c)
{
    if (isDigit(c))
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

std::string quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A word found where another was expected, quoted; a long one only by its
// start, so that the message stays short.
std::string excerpt(std::string_view word)
{
    constexpr std::size_t shown = 40;
    if (word.size() <= shown)
        return quote(word);
    return quote(std::string(word.substr(0, shown)) + "\u2026");
}

} // namespace

termLexer::termLexer(decodedText& text, const std::string& fileName)
    : text_(text), p_(text.begin()), end_(text.end()), fileName_(fileName)
{
}

// p_ stays valid across this call because decoded text does not move; only end_ has to follow the
// newly decoded bytes.
bool termLexer::more()
{
    if (!text_.more())
        return false;
    end_ = text_.end();
    return true;
}

// The error gets the whole text decoded so far, from its start to end_, along with the fault's
// place in it.
void termLexer::failAt(const char* at, const char* description, std::string detail)
{
    const char* begin = text_.begin();
    throw readError::at({begin, static_cast<std::size_t>(end_ - begin)}, at, description, fileName_,
                        std::move(detail));
}

void termLexer::fail(const char* description, std::string detail)
{
    failAt(p_, description, std::move(detail));
}

void termLexer::skipLayoutSlowly()
{
    while (within(p_)) {
        const char32_t c = at(p_);
        if (isLayout(c)) {
            ++p_;
        } else if (c == '%') {
            // A line comment runs up to the newline, which the next turn skips as layout; at the
            // end of the text it just ends.
            while (within(p_) && at(p_) != '\n')
                ++p_;
        } else if (c == '/') {
            const char* start = p_;
            // A '/' not followed by '*' is no token of this form, so it is reported as a wrong
            // comment.
            if (!hasBytes(p_, 2) || at(p_, 1) != '*')
                failAt(start, readError::wrongComment, "a comment starts with \"/*\"");
            p_ += 2;
            for (;;) {
                if (!hasBytes(p_, 2))
                    failAt(start, readError::wrongComment, "this comment has no \"*/\"");
                if (at(p_) == '*' && at(p_, 1) == '/')
                    break;
                ++p_;
            }
            p_ += 2;
        } else {
            return;
        }
    }
}

void termLexer::expectFailed(char c)
{
    peek(); // the end of the text is its own fault
    fail(readError::invalidTerm, "expected " + quote(std::string_view(&c, 1)));
}

const char* termLexer::wordEnd(const char* from)
{
    while (within(from) && isWordChar(at(from)))
        ++from;
    return from;
}

std::size_t termLexer::oneOf(std::initializer_list<std::string_view> choices)
{
    // Builds the list of choices, e.g. a, b, c as "a", "b" or "c": left counts the choices still
    // to come, and the separator written after each depends on it.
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
    // The whole word is compared, so a choice never matches a mere prefix: with the choice "in",
    // the word "inner" is refused.
    const char* stop = wordEnd(p_);
    std::size_t index = 0;
    for (std::string_view choice : choices) {
        if (std::string_view(start, stop) == choice) {
            p_ = stop;
            return index;
        }
        ++index;
    }
    failAt(start, readError::wrongKeyword, expected() + ", found " + excerpt(std::string_view(start, stop)));
}

const char* termLexer::quoteOrBackslash(const char* q)
{
    do {
#ifdef __SSE2__
        // Sixteen bytes at a time: each compare sets a byte lane to all ones where it holds '"' or
        // '\', movemask gathers one bit per lane, and the lowest set bit marks the first match.
        for (; end_ - q >= 16; q += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
            if (found)
                return q + std::countr_zero(static_cast<unsigned>(found));
        }
#endif
        for (; q < end_; ++q)
            if (*q == '"' || *q == '\\')
                return q;
    } while (more());
    return q;
}

std::string_view termLexer::quoted()
{
    if (peek() != '"')
        fail(readError::invalidTerm, "expected a quoted text");
    ++p_;
    // Most texts have no escape: hand out the text where it lies.
    const char* q = quoteOrBackslash(p_);
    // q < end_ rules out the end of the text; a '"' found first means the text holds no escape.
    if (q < end_ && *q == '"') {
        const std::string_view text(p_, static_cast<std::size_t>(q - p_));
        p_ = q + 1;
        copied_ = false;
        return text;
    }
    // An escape came first: start again from the opening quote and copy run by run into scratch_,
    // so that a\nb (a backslash and n) ends up as 'a', a newline and 'b'.
    q = p_;
    scratch_.clear();
    for (;;) {
        const char* run = q;
        q = quoteOrBackslash(q);
        scratch_.append(run, q);
        if (q >= end_) {
            p_ = end_;
            fail(readError::unexpectedEnd, "the quoted text has no closing quote");
        }
        if (at(q) == '"')
            break;
        if (!hasBytes(q, 2)) {
            p_ = end_;
            fail(readError::unexpectedEnd, "incomplete escape");
        }
        switch (at(q, 1)) {
        case '\\': scratch_ += '\\'; break;
        case '"': scratch_ += '"'; break;
        case 'n': scratch_ += '\n'; break;
        case 'r': scratch_ += '\r'; break;
        case 't': scratch_ += '\t'; break;
        case 'u': {
            // A surrogate pair written as two escapes is one character; a lone
            // surrogate is no character at all.
            char32_t c = hexEscape(q);
            if (c >= 0xDC00 && c <= 0xDFFF)
                failAt(q, readError::invalidTerm, "unpaired surrogate escape");
            if (c >= 0xD800 && c <= 0xDBFF) {
                const bool lowFollows = hasBytes(q, 8) && at(q, 6) == '\\' && at(q, 7) == 'u';
                const char32_t low = lowFollows ? hexEscape(q + 6) : 0;
                if (low < 0xDC00 || low > 0xDFFF)
                    failAt(q, readError::invalidTerm, "unpaired surrogate escape");
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                // With the step after the if, this skips both six-byte escapes; the continue then
                // bypasses the two-byte step that the short escapes take.
                q += 6;
            }
            textDecoder::appendUtf8(scratch_, c);
            q += 6;
            continue;
        }
        default:
            failAt(q, readError::invalidTerm, "unknown escape");
        }
        q += 2;
    }
    p_ = q + 1;
    copied_ = true;
    return scratch_;
}

char32_t termLexer::hexEscape(const char* at)
{
    // at points to the backslash of \uXXXX. A character that is no digit is
    // reported before the end, whatever the width of the characters after it.
    char32_t c = 0;
    for (std::size_t i = 2; i < 6; ++i) {
        if (!hasBytes(at, i + 1))
            failAt(end_, readError::unexpectedEnd, "incomplete \\u escape");
        const int digit = hexValue(this->at(at, i));
        if (digit < 0)
            failAt(at, readError::invalidTerm, "\\u takes four hexadecimal digits");
        c = c * 16 + static_cast<char32_t>(digit);
    }
    return c;
}

double termLexer::number(const char* from, const char* to)
{
    double value = 0;
    // from_chars sees no sign, because the caller strips it and negates the result; 1e999 is out
    // of range and gives NaN.
    auto [stop, ec] = std::from_chars(from, to, value);
    if (ec != std::errc() || stop != to)
        return std::numeric_limits<double>::quiet_NaN(); // out of range; the caller reports it
    return value;
}

double termLexer::real()
{
    const char32_t first = peek();
    const char* start = p_;
    const char* q = p_;
    // The sign is read first and applied at the end by negation, which also sets the sign bit of a
    // NaN, so -nan has its sign set.
    const bool negative = first == '-';
    if (first == '-' || first == '+')
        ++q;
    if (within(q) && isWordStart(at(q))) {
        const char* wordStart = q;
        q = wordEnd(q);
        double value = 0;
        if (std::string_view(wordStart, q) == "inf") {
            value = std::numeric_limits<double>::infinity();
        } else if (std::string_view(wordStart, q) == "nan") {
            // Without a payload, nan is the quiet NaN: only bit 51 is set, 0x7FF8000000000000 in
            // all.
            std::uint64_t payload = std::uint64_t{1} << 51;
            if (within(q) && at(q) == '(') {
                const char* open = q;
                if (!hasBytes(q, 4) || at(q, 1) != '0' || at(q, 2) != 'x')
                    failAt(open, readError::invalidTerm, "a NaN payload is written nan(0xHEX)");
                q += 3;
                payload = 0;
                const char* digits = q;
                // Stops once the payload needs more than 52 bits. The check below refuses that
                // payload, as it also refuses no digits, a zero payload (which would make
                // infinity) and a missing ')'.
                for (int digit; within(q) && (digit = hexValue(at(q))) >= 0; ++q) {
                    if (payload >> 52)
                        break;
                    payload = payload * 16 + static_cast<std::uint64_t>(digit);
                }
                if (q == digits || payload == 0 || payload >> 52 || !within(q) || at(q) != ')')
                    failAt(open, readError::invalidTerm, "a NaN payload is 1 to 52 bits, written nan(0xHEX)");
                ++q;
            }
            // Exponent all ones plus the payload: e.g. nan(0x1) gives the bits 0x7FF0000000000001.
            value = std::bit_cast<double>((std::uint64_t{0x7FF} << 52) | payload);
        } else {
            failAt(wordStart, readError::wrongKeyword, "expected a number, found " + excerpt({wordStart, q}));
        }
        p_ = q;
        return negative ? -value : value;
    }
    // digits [. digits] [(e|E) [+-] digits]
    const char* digits = q;
    auto skipDigits = [&] {
        const char* from = q;
        while (within(q) && isDigit(at(q)))
            ++q;
        return q > from;
    };
    // Digits are required before and after '.' and after the exponent mark, so "1.", ".5" and "1e"
    // are refused.
    bool valid = skipDigits();
    if (valid && within(q) && at(q) == '.') {
        ++q;
        valid = skipDigits();
    }
    if (valid && within(q) && (at(q) == 'e' || at(q) == 'E')) {
        ++q;
        if (within(q) && (at(q) == '+' || at(q) == '-'))
            ++q;
        valid = skipDigits();
    }
    if (!valid) {
        // A number cut off by the end of the text is reported at the end, not as a wrong
        // character.
        if (!within(q))
            failAt(end_, readError::unexpectedEnd, "incomplete number");
        failAt(q, readError::invalidTerm, "expected a number");
    }
    const double value = number(digits, q);
    // Only a NaN differs from itself, and number() returns NaN only when the read failed.
    if (value != value)
        failAt(start, readError::invalidTerm, "the number is out of the range of a double");
    p_ = q;
    return negative ? -value : value;
}

} // namespace orlun
