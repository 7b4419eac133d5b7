#pragma once
// Extended attributes for the saving tests: all of a file's, and the kernel's
// forms of an access control list and a file capability.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>

#include <sys/types.h>
#include <sys/xattr.h>

namespace attributeTesting {

using attributeMap = std::map<std::string, std::string>;

inline attributeMap extendedAttributesOf(const std::string& name)
{
    attributeMap all;
    std::string names(65536, '\0');
    const ssize_t listed = ::llistxattr(name.c_str(), names.data(), names.size());
    EXPECT_GE(listed, 0) << std::strerror(errno);
    for (std::size_t at = 0; listed > 0 && at < static_cast<std::size_t>(listed); at = names.find('\0', at) + 1) {
        const char* attribute = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t size = ::lgetxattr(name.c_str(), attribute, value.data(), value.size());
        EXPECT_GE(size, 0) << attribute;
        value.resize(static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
        all[attribute] = value;
    }
    return all;
}

inline void putLittleEndian(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An access control list as the kernel keeps it: a version, then entries of
// tag, permissions and ID.
inline std::string accessList(std::initializer_list<std::array<std::uint32_t, 3>> entries)
{
    std::string list;
    putLittleEndian(list, 2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        putLittleEndian(list, tag, 2);
        putLittleEndian(list, permissions, 2);
        putLittleEndian(list, id, 4);
    }
    return list;
}

// A file capability as the kernel keeps it: the revision, then the permitted
// and inheritable sets.
inline std::string fileCapability(std::uint64_t permitted)
{
    std::string capability;
    for (const std::uint32_t word : {0x02000000u, std::uint32_t(permitted), std::uint32_t(permitted >> 32), 0u, 0u})
        putLittleEndian(capability, word, 4);
    return capability;
}

enum aclTag : std::uint32_t { userObj = 1, user = 2, groupObj = 4, mask = 0x10, other = 0x20 };
inline constexpr std::uint32_t noId = 0xFFFFFFFF;
inline constexpr uid_t daemonUser = 1;


} // namespace attributeTesting
