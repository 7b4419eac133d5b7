#pragma once
// The process's current directory.

#include <string>

namespace orlun {

class directory {
public:
    static std::string getCurrentDirectory();
    // A relative path is taken from the current directory; "\" separates as "/"
    // does. Raises when the directory cannot be entered.
    static void setCurrentDirectory(const std::string& path);
};

} // namespace orlun
