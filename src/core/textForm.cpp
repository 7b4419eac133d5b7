/*
 * Formats values as text: reals in their shortest round-trip form through std::to_chars, NaNs
 * either plainly or with sign and payload, texts quoted with escapes, and facts as f(...) of two
 * quoted texts. Each put function writes into a caller's buffer of realMaxLength chars, and the
 * append and string forms wrap it.
 */
#include "textForm.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace orlun {

char* textForm::putReal(char* out, double value)
{
    auto put = [&](std::string_view text) { return std::copy(text.begin(), text.end(), out); };
    if (std::isnan(value))
        return put("nan");
    if (std::isinf(value))
        return put(value < 0 ? "-inf" : "inf");
    char* end = std::to_chars(out, out + realMaxLength, value).ptr;
    // A result without '.' or 'e' would read as an integer, so ".0" is added: 3 gives "3.0", while
    // 1e+20 keeps its form.
    if (std::find_if(out, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
        *end++ = '.';
        *end++ = '0';
    }
    return end;
}

void textForm::appendReal(std::string& out, double value)
{
    char buffer[realMaxLength];
    out.append(buffer, putReal(buffer, value));
}

std::string textForm::real(double value)
{
    std::string out;
    appendReal(out, value);
    return out;
}

char* textForm::putRealExact(char* out, double value)
{
    if (!std::isnan(value))
        return putReal(out, value);
    const auto bits = std::bit_cast<std::uint64_t>(value);
    constexpr std::uint64_t quietBit = std::uint64_t{1} << 51;
    // The low 52 bits; the default quiet NaN has only bit 51 set and is written without a payload.
    const std::uint64_t payload = bits & ((std::uint64_t{1} << 52) - 1);
    if (bits >> 63)
        *out++ = '-';
    out = std::copy_n("nan", 3, out);
    if (payload != quietBit) {
        out = std::copy_n("(0x", 3, out);
        // Lowercase hex of at most 13 digits, e.g. payload 1 gives nan(0x1), which termLexer::real
        // reads back to the same bits.
        out = std::to_chars(out, out + 16, payload, 16).ptr;
        *out++ = ')';
    }
    return out;
}

void textForm::appendRealExact(std::string& out, double value)
{
    char buffer[realMaxLength];
    out.append(buffer, putRealExact(buffer, value));
}

void textForm::appendQuoted(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '"';
    // Plain runs go in one append: the fact file quotes millions of texts.
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Bytes from 0x20 up pass unchanged, the bytes of multi-byte UTF-8 included, since the
        // test is on the unsigned value.
        if (c != '\\' && c != '"' && static_cast<unsigned char>(c) >= 0x20)
            continue;
        out.append(text.data() + plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        }
    }
    out.append(text.data() + plainFrom, text.size() - plainFrom);
    out += '"';
}

std::string textForm::quoted(std::string_view text)
{
    std::string out;
    appendQuoted(out, text);
    return out;
}

void textForm::appendFact(std::string& out, const fact& f)
{
    out += "f(";
    appendQuoted(out, f.name().view());
    out += ',';
    appendQuoted(out, f.value().view());
    out += ')';
}

std::string textForm::factText(const fact& f)
{
    std::string out;
    appendFact(out, f);
    return out;
}

} // namespace orlun
