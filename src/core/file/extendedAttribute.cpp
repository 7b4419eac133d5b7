/*
 * Asks the call for the size with no buffer, then reads into a string of that size, starting over
 * when the value has grown meanwhile (ERANGE).
 */
#include "extendedAttribute.h"

#include <cerrno>

#include <sys/xattr.h>

namespace orlun {

bool extendedAttribute::fetch(const std::function<ssize_t(char* buffer, std::size_t size)>& call, std::string& out)
{
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(static_cast<std::size_t>(size));
        const ssize_t got = call(out.data(), out.size());
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got));
            return true;
        }
        // Any fault other than a too-small buffer ends the fetch.
        if (errno != ERANGE)
            return false;
    }
}

bool extendedAttribute::read(int fd, const char* name, std::string& value)
{
    return fetch([&](char* buffer, std::size_t size) { return ::fgetxattr(fd, name, buffer, size); }, value);
}

} // namespace orlun
