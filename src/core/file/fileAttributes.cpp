#include "fileAttributes.h"

#include <algorithm>
#include <cerrno>

#include <linux/capability.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "extendedAttribute.h"
#include "saveMark.h"
#include "thisUser.h"

namespace orlun {

namespace {

using attributeList = std::vector<std::pair<std::string, std::string>>;

// Every extended attribute of the file open as fd; a file system without
// them has none.
bool readAll(int fd, attributeList& all)
{
    std::string names;
    if (!extendedAttribute::fetch([&](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); },
                                  names))
        return errno == ENOTSUP;
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = std::min(names.find('\0', at), names.size());
        const std::string name = names.substr(at, end - at);
        at = end + 1;
        std::string value;
        if (name.empty())
            continue;
        if (extendedAttribute::read(fd, name.c_str(), value))
            all.emplace_back(name, std::move(value));
        else if (errno != ENODATA) // ENODATA: removed meanwhile
            return false;
    }
    return true;
}

constexpr const char* accessList = "system.posix_acl_access";

// Whether a call failed because the kernel refused this user what it asked,
// rather than for want of room, memory or a working disk: the owner or group
// of a new file (EPERM; EINVAL in a user namespace that does not map them),
// an attribute this user may not read or give (EPERM, EACCES; EINVAL for an
// access list naming users that the namespace does not map), or one of a
// kind that the file system keeps not (EOPNOTSUPP).
bool refused(int reason)
{
    return reason == EPERM || reason == EACCES || reason == EINVAL || reason == EOPNOTSUPP || reason == ENOTSUP;
}

// Whether attributes that could not be read for reason stay on the file
// alone: the kernel keeps them from this user, or hands out no list of
// their names that long (E2BIG). A new file cannot take what cannot be read.
bool keptOnlyByTheFile(int reason) { return refused(reason) || reason == E2BIG; }

// Whether a new file of this user's can be given an attribute of that name.
// The namespaces that need a privilege say so; the others are the owner's.
bool mayGive(const std::string& name)
{
    if (name == "security.capability")
        return thisUser::may(CAP_SETFCAP);
    if (name.starts_with("trusted.") || name.starts_with("security.ima") || name.starts_with("security.evm"))
        return thisUser::may(CAP_SYS_ADMIN);
    return true;
}

} // namespace

fileAttributes::fileAttributes(const descriptor& file, const struct stat& status)
    : owner_(status.st_uid), group_(status.st_gid), mode_(status.st_mode & 07777)
{
    if (!readAll(file.get(), extended_))
        unread_ = errno;
    std::erase_if(extended_, [](const auto& a) { return a.first == saveMark::attribute; });
}

bool fileAttributes::keptByANewFile() const
{
    const bool owner = owner_ == ::geteuid() || thisUser::may(CAP_CHOWN);
    const bool group = thisUser::inGroup(group_) || thisUser::may(CAP_CHOWN);
    // Attributes unread for another cause fail the save.
    return owner && group && (unread_ == 0 || !keptOnlyByTheFile(unread_)) &&
           std::all_of(extended_.begin(), extended_.end(), [](const auto& a) { return mayGive(a.first); });
}

fileAttributes::handOver fileAttributes::giveTo(int fd) const
{
    const auto failure = [] { return refused(errno) ? handOver::refusedToANewFile : handOver::failed; };
    if (unread_ != 0) {
        errno = unread_;
        return keptOnlyByTheFile(unread_) ? handOver::refusedToANewFile : handOver::failed;
    }
    // First, since a change of owner clears the set-ID bits and file capabilities.
    if (::fchown(fd, owner_, group_) != 0)
        return failure();
    // A new file may have some of its own, such as the access control list
    // that the folder's default gives it.
    attributeList own;
    if (!readAll(fd, own))
        return failure();
    for (const auto& attribute : own) {
        const std::string& name = attribute.first;
        const bool kept = std::any_of(extended_.begin(), extended_.end(), [&](const auto& a) { return a.first == name; });
        if (!kept && ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return failure();
    }
    for (const auto& [name, value] : extended_) {
        const bool there = std::find(own.begin(), own.end(), std::pair(name, value)) != own.end();
        if (!there && ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return failure();
    }
    return ::fchmod(fd, mode_) == 0 ? handOver::given : failure();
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
    // The list before the bits, while no one else may open the file: it sets
    // the group's and the others' bits itself, and without it the bits would
    // give more than it does to those it names.
    if (listed && (unread_ != 0 || ::fsetxattr(fd, accessList, list->second.data(), list->second.size(), 0) != 0)) {
        ::fchmod(fd, ownerOnly);
        return;
    }
    ::fchmod(fd, mode_ & 0777);
}

} // namespace orlun
