#pragma once
// Text of a fact file that is not a valid sequence of records. Positions count
// in the text after the byte order mark: line from 1, each "\n" starting a new
// one; column from 1, in characters (code points: a tab, a CR or a character
// outside the BMP is one).

#include <cstddef>
#include <string>
#include <string_view>

#include "error.h"

namespace orlun {

class readError : public error {
public:
    static constexpr const char* unexpectedEnd = "Unexpected end of stream";
    static constexpr const char* invalidTerm = "Invalid term's text representation for the domain";
    static constexpr const char* wrongComment = "Wrong comment";
    static constexpr const char* wrongKeyword = "Wrong usage of keyword";

    readError(const char* description, std::string fileName, std::size_t line, std::size_t column,
              std::string detail = {});

    // The error at a place of UTF-8 text: line and column count characters up to it.
    static readError at(std::string_view text, const char* place, const char* description,
                        const std::string& fileName, std::string detail);

    const std::string& description() const { return description_; }
    const std::string& fileName() const { return fileName_; }
    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }
    const std::string& detail() const { return detail_; }

private:
    std::string description_;
    std::string fileName_;
    std::size_t line_;
    std::size_t column_;
    std::string detail_;
};

} // namespace orlun
