#pragma once
// Reads the records of a fact file: frame(...), rule(...) and match(...), each
// ended by ".", in any order. The first fault raises a readError that names
// the file, the line and the column.

#include <string>
#include <string_view>

#include "byteSource.h"
#include "factFileContent.h"

namespace orlun {

class factFileReader {
public:
    // bytes: the whole file, its byte order mark included. The reading stops
    // at the first fault.
    static factFileContent read(byteSource& bytes, const std::string& fileName);
    static factFileContent read(std::string_view bytes, const std::string& fileName);
};

} // namespace orlun
