#include "fileAttributes.h"

#include <algorithm>
#include <cerrno>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "saveMark.h"

namespace orlun {

namespace {

using attributeList = std::vector<std::pair<std::string, std::string>>;

// call(buffer, size) as listxattr or getxattr: the size may change between
// asking for it and reading.
template <class Call>
bool fetch(Call call, std::string& out)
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
        if (errno != ERANGE)
            return false;
    }
}

// list and get as listxattr and getxattr of one file; a file system without
// extended attributes has none.
template <class List, class Get>
bool readAll(List list, Get get, attributeList& all)
{
    std::string names;
    if (!fetch(list, names))
        return errno == ENOTSUP;
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = std::min(names.find('\0', at), names.size());
        const std::string name = names.substr(at, end - at);
        at = end + 1;
        std::string value;
        if (name.empty())
            continue;
        if (fetch([&](char* buffer, std::size_t size) { return get(name.c_str(), buffer, size); }, value))
            all.emplace_back(name, std::move(value));
        else if (errno != ENODATA) // ENODATA: removed meanwhile
            return false;
    }
    return true;
}

constexpr const char* accessList = "system.posix_acl_access";

bool hasCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[capability / 32].effective & (1u << (capability % 32))) != 0;
}

bool inGroup(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    const int got = ::getgroups(count, groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), group) != groups.begin() + std::max(got, 0);
}

// Whether a new file of this user's can be given an attribute of that name.
// The namespaces that need a privilege say so; the others are the owner's.
bool mayGive(const std::string& name)
{
    if (name == "security.capability")
        return hasCapability(CAP_SETFCAP);
    if (name.starts_with("trusted.") || name.starts_with("security.ima") || name.starts_with("security.evm"))
        return hasCapability(CAP_SYS_ADMIN);
    return true;
}

} // namespace

fileAttributes::fileAttributes(const std::string& path, const struct stat& status)
    : owner_(status.st_uid), group_(status.st_gid), mode_(status.st_mode & 07777)
{
    const char* file = path.c_str();
    if (!readAll([&](char* buffer, std::size_t size) { return ::llistxattr(file, buffer, size); },
                 [&](const char* name, char* buffer, std::size_t size) { return ::lgetxattr(file, name, buffer, size); },
                 extended_))
        unread_ = errno;
    std::erase_if(extended_, [](const auto& a) { return a.first == saveMark::attribute; });
}

bool fileAttributes::keptByANewFile() const
{
    const bool owner = owner_ == ::geteuid() || hasCapability(CAP_CHOWN);
    const bool group = inGroup(group_) || hasCapability(CAP_CHOWN);
    return unread_ == 0 && owner && group &&
           std::all_of(extended_.begin(), extended_.end(), [](const auto& a) { return mayGive(a.first); });
}

bool fileAttributes::giveTo(int fd) const
{
    if (unread_ != 0) {
        errno = unread_;
        return false;
    }
    // First, since a change of owner clears the set-ID bits and file capabilities.
    if (::fchown(fd, owner_, group_) != 0)
        return false;
    // A new file may have some of its own, such as the access control list
    // that the folder's default gives it.
    attributeList own;
    if (!readAll([&](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); },
                 [&](const char* name, char* buffer, std::size_t size) { return ::fgetxattr(fd, name, buffer, size); },
                 own))
        return false;
    for (const auto& attribute : own) {
        const std::string& name = attribute.first;
        const bool kept = std::any_of(extended_.begin(), extended_.end(), [&](const auto& a) { return a.first == name; });
        if (!kept && ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return false;
    }
    for (const auto& [name, value] : extended_) {
        const bool there = std::find(own.begin(), own.end(), std::pair(name, value)) != own.end();
        if (!there && ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return ::fchmod(fd, mode_) == 0;
}

void fileAttributes::giveAccessTo(int fd) const
{
    const auto list = std::find_if(extended_.begin(), extended_.end(), [&](const auto& a) { return a.first == accessList; });
    const bool listed = unread_ != 0 || list != extended_.end();
    const mode_t ownerOnly = mode_ & 0700;
    // One the folder's default gave it would name others than the file's does.
    if (!listed && ::fremovexattr(fd, accessList) != 0 && errno != ENODATA && errno != ENOTSUP) {
        ::fchmod(fd, ownerOnly);
        return;
    }
    if (::fchown(fd, static_cast<uid_t>(-1), group_) != 0) {
        // The others' rights then reach the file's group too, and no list says otherwise.
        ::fchmod(fd, listed ? ownerOnly : ownerOnly | (mode_ & (mode_ >> 3) & 07));
        return;
    }
    ::fchmod(fd, mode_ & 0777);
    // With a list, the group bits are only its mask: without the list they would give more.
    if (listed && (unread_ != 0 || ::fsetxattr(fd, accessList, list->second.data(), list->second.size(), 0) != 0))
        ::fchmod(fd, ownerOnly);
}

} // namespace orlun
