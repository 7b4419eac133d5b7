/*
 * Fills a label's text template with values from the running program's version block. setText
 * reads the block, fill replaces each tag with the value that valueOf finds for it, and the
 * label's geometry is applied again. A block that cannot be read leaves every tag as written.
 */
#include "versionControl.h"

#include <regex>
#include <vector>

#include "containerWindow.h"
#include "dialogUnits.h"
#include "mainExe.h"

namespace orlun {

namespace {

// Splits at every point and keeps empty parts: "1.2..4" gives "1", "2", "" and "4". A text without
// a point gives one part, and an empty text gives one empty part.
std::vector<std::string> splitAtPoints(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('.', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::optional<std::string> valueOf(const std::string& tag, const fileVersion::versionInfo& block)
{
    auto field = [&](const char* key) -> std::optional<std::string> {
        const auto found = block.find(key);
        if (found == block.end())
            return std::nullopt;
        return found->second;
    };
    if (tag == "FileDescription" || tag == "LegalCopyright" || tag == "CompanyName")
        return field(tag.c_str());
    // Only "FileVersion" followed by exactly one more character, 12 in all, is taken. For "1.2.3",
    // FileVersionC gives "3" (index 'C' - 'A' = 2). FileVersionD gives nothing there, because it
    // needs exactly four parts.
    if (tag.size() == 12 && tag.starts_with("FileVersion")) {
        const auto version = field("FileVersion");
        if (!version)
            return std::nullopt;
        const std::vector<std::string> parts = splitAtPoints(*version);
        const char letter = tag.back();
        if (letter >= 'A' && letter <= 'C' && parts.size() > static_cast<std::size_t>(letter - 'A'))
            return parts[static_cast<std::size_t>(letter - 'A')];
        if (letter == 'D' && parts.size() == 4)
            return parts[3];
    }
    return std::nullopt;
}

} // namespace

versionControl::versionControl(containerWindow* container, const std::string& textTemplate)
    : QLabel(container ? container->containerWidget() : nullptr), control(this)
{
    setTextFormat(Qt::PlainText);
    setText(textTemplate);
}

std::string versionControl::fill(const std::string& textTemplate, const std::optional<fileVersion::versionInfo>& block)
{
    // A tag is a pair of braces around letters and whitespace only. So "{File Version}" matches,
    // finds no key and stays as written, while "{x1}" is not a tag at all.
    static const std::regex tagPattern(R"(\{[A-Za-z \t\r\n\f\v]*\})");
    std::string result;
    auto last = textTemplate.cbegin();
    for (std::sregex_iterator it(textTemplate.begin(), textTemplate.end(), tagPattern), end; it != end; ++it) {
        const auto& match = (*it)[0];
        result.append(last, match.first);
        // The tag without its braces; when there is no block or no value, the match's own text
        // goes into the result instead.
        const std::string tag(match.first + 1, match.second - 1);
        const std::optional<std::string> value = block ? valueOf(tag, *block) : std::nullopt;
        result += value ? *value : match.str();
        last = match.second;
    }
    result.append(last, textTemplate.cend());
    return result;
}

void versionControl::setText(const std::string& textTemplate)
{
    std::optional<fileVersion::versionInfo> block;
    try {
        block = fileVersion::getVersionInfo(mainExe::getFileName());
    } catch (const std::exception&) {
        // Without a block every tag stays as written.
    }
    QLabel::setText(QString::fromStdString(fill(textTemplate, block)));
    applyGeometry();
}

std::string versionControl::getText() const
{
    return text().toStdString();
}

QSize versionControl::defaultPixelSize() const
{
    return dialogUnits::size(48, 10);
}

} // namespace orlun
