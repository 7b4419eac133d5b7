#include "textForm.h"

#include <charconv>
#include <cmath>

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

void textForm::appendQuoted(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '"';
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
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
