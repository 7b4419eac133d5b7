#pragma once
// What a file carries beside its content: owner, group, mode and extended
// attributes (its access control list among them), for a file that replaces it.

#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "descriptor.h"

namespace orlun {

class fileAttributes {
public:
    // Reads the extended attributes of the file open as file, whose status is
    // given; the mark of an unfinished save is no attribute of the file's own.
    fileAttributes(const descriptor& file, const struct stat& status);

    // Whether this user may give them all to a new file of the user's: the
    // owner, the group, and each extended attribute by its namespace. Where
    // not, the file must be saved into itself to keep them. Only a guess
    // where the kernel's answer depends on more (a user namespace, a server
    // that squashes root): giveTo() tells for sure.
    bool keptByANewFile() const;

    // What giving them to a new file came to.
    enum class handOver {
        given,
        // The kernel refused this user one that only the old file can keep:
        // its owner, group or mode, or an attribute of a kind that this user
        // may not give or the file system does not keep on a new file.
        refusedToANewFile,
        failed, // for another cause (a full disk, an I/O error, ...): errno tells
    };
    // Gives them all to the file open as fd, dropping extended attributes
    // that the file has and the old one lacks.
    handOver giveTo(int fd) const;

    // Gives the file open as fd, which this user owns, the group, permission
    // bits and access control list, as far as this user may: no one gets
    // rights to it that the old file did not give them, whatever list the
    // folder's default would give a new file, not even for a moment.
    void giveAccessTo(int fd) const;

private:
    uid_t owner_;
    gid_t group_;
    mode_t mode_;
    std::vector<std::pair<std::string, std::string>> extended_; // name, value
    int unread_ = 0; // errno where the extended attributes could not be read
};

} // namespace orlun
