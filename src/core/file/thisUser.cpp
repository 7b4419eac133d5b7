/*
 * Asks the kernel what the process's user may do: whether a capability is in effect, whether it is
 * in a group, and what another user is called. Each answer is read fresh from the system on each
 * call.
 */
#include "thisUser.h"

#include <algorithm>
#include <vector>

#include <linux/capability.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orlun {

bool thisUser::may(int capability)
{
    // Version 3 carries the capability bits in two 32-bit words; for example, capability 33 is bit
    // 1 of word 1.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[capability / 32].effective & (1u << (capability % 32))) != 0;
}

bool thisUser::inGroup(gid_t group)
{
    // The effective group is checked apart from the supplementary list, which may not contain it.
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    const int got = ::getgroups(count, groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), group) != groups.begin() + std::max(got, 0);
}

std::string thisUser::nameOf(uid_t user)
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(4096);
    // If the lookup fails or the name does not fit in the buffer, the user's number is given
    // instead.
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(user);
}

} // namespace orlun
