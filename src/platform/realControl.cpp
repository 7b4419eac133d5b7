/*
 * Reads and writes a real number through the edit text. getReal and validate both use parse, so
 * text that validate accepts, getReal reads without raising.
 */
#include "realControl.h"

#include <charconv>

#include "error.h"
#include "textForm.h"

namespace orlun {

realControl::realControl(containerWindow* container) : editControl(container) {}

void realControl::setReal(double value)
{
    setText(textForm::real(value));
}

double realControl::getReal() const
{
    const std::string text = getText();
    if (auto value = parse(text))
        return *value;
    // The error names the class and the operation for the dump.
    throw error("\"" + text + "\" is not a real number.", "realControl", "getReal");
}

std::optional<std::string> realControl::validate() const
{
    const std::string text = getText();
    if (parse(text))
        return std::nullopt;
    return "\"" + text + "\" is not a real number.\nEnter a number such as 0.75 or 1.5e-3.";
}

std::optional<double> realControl::parse(std::string_view text)
{
    constexpr std::string_view blanks = " \t";
    const auto first = text.find_first_not_of(blanks);
    // Empty or all-blank text reads as 0.0.
    if (first == std::string_view::npos)
        return 0.0;
    // Blanks are trimmed at the end as well as at the start.
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // from_chars refuses a leading '+', so one is dropped, but not before another sign. "+1.5"
    // reads as 1.5, while "+-1", "++1" and a lone "+" stay refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters such as in "1.5x" are refused, and so is a value out of range.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace orlun
