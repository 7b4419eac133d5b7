#pragma once
// What the user that this process runs as may do, as far as a save must know
// it beforehand: its groups, its capabilities, and the names of other users.

#include <string>

#include <sys/types.h>

namespace orlun {

class thisUser {
public:
    // Whether the process has the capability (CAP_CHOWN, ...) in effect.
    static bool may(int capability);
    static bool inGroup(gid_t group);
    // The user's name, or its number where it has none here.
    static std::string nameOf(uid_t user);
};

} // namespace orlun
