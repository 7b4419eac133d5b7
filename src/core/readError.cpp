#include "readError.h"

#include <algorithm>

namespace orlun {

namespace {

std::string messageOf(const char* description, const std::string& fileName, std::size_t line, std::size_t column,
                      const std::string& detail)
{
    std::string message = std::string(description) + " in " + fileName + " at line " + std::to_string(line) +
                          ", column " + std::to_string(column);
    if (!detail.empty())
        message += ": " + detail;
    return message;
}

} // namespace

readError::readError(const char* description, std::string fileName, std::size_t line, std::size_t column,
                     std::string detail)
    : error(messageOf(description, fileName, line, column, detail), "file", "consult"), description_(description),
      fileName_(std::move(fileName)), line_(line), column_(column), detail_(std::move(detail))
{
}

readError readError::at(const char* description, const std::string& fileName, std::string_view textBefore,
                        std::string detail)
{
    const std::size_t lineStart = textBefore.rfind('\n') + 1; // npos + 1 == 0
    const std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(textBefore, '\n'));
    // UTF-8 continuation bytes belong to the character before them.
    const std::size_t column =
        1 + static_cast<std::size_t>(std::ranges::count_if(textBefore.substr(lineStart), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    return readError(description, fileName, line, column, std::move(detail));
}

} // namespace orlun
