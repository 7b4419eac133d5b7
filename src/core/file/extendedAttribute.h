#pragma once
// Reading extended attributes whole, however long they are and however they
// change between asking for their size and reading them.

#include <functional>
#include <string>
#include <sys/types.h>

namespace orlun {

class extendedAttribute {
public:
    // call(buffer, size) as listxattr or getxattr. false, with errno set,
    // where it fails.
    static bool fetch(const std::function<ssize_t(char* buffer, std::size_t size)>& call, std::string& out);
    // The value of name on the file open as fd.
    static bool read(int fd, const char* name, std::string& value);
};

} // namespace orlun
