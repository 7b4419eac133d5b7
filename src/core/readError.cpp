/*
 * Builds readError messages of the form description, file, line and column, plus ": detail" when a
 * detail is given. at() turns a pointer into the text into that line and column.
 */
#include "readError.h"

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

readError readError::at(std::string_view text, const char* place, const char* description,
                        const std::string& fileName, std::string detail)
{
    std::size_t line = 1, column = 1;
    for (const char* p = text.data(); p < place; ++p) {
        if (*p == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) { // not a continuation byte
            ++column;
        }
    }
    return readError(description, fileName, line, column, std::move(detail));
}

readError::readError(const char* description, std::string fileName, std::size_t line, std::size_t column,
                     std::string detail)
    : error(messageOf(description, fileName, line, column, detail), "file", "consult"), description_(description),
      fileName_(std::move(fileName)), line_(line), column_(column), detail_(std::move(detail))
{
}

} // namespace orlun
