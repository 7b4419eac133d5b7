#include "textForm.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace orlun {

void textForm::appendReal(std::string& out, double value)
{
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos)
        out += ".0";
}

std::string textForm::real(double value)
{
    std::string out;
    appendReal(out, value);
    return out;
}

void textForm::appendRealExact(std::string& out, double value)
{
    if (!std::isnan(value)) {
        appendReal(out, value);
        return;
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    constexpr std::uint64_t quietBit = std::uint64_t{1} << 51;
    const std::uint64_t payload = bits & ((std::uint64_t{1} << 52) - 1);
    if (bits >> 63)
        out += '-';
    out += "nan";
    if (payload != quietBit) {
        char buffer[16];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, payload, 16);
        out += "(0x";
        out.append(buffer, end);
        out += ')';
    }
}

void textForm::appendQuoted(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '"';
    // Plain runs go in one append: the fact file quotes millions of texts.
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
