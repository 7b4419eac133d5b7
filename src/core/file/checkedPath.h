#pragma once
// The way from a file name to the folder that holds the file, walked a name
// at a time as the kernel walks it, but with the kernel's guards of shared
// folders applied whatever the machine's settings: in a sticky folder that
// everyone may write, a link is followed only where it belongs to the walker
// or to the folder's owner, at every step (folder links included). The
// folder stays open, so that nothing renamed or planted afterwards can turn
// a save or an open elsewhere. The file at the end need not exist yet.

#include <chrono>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "descriptor.h"

namespace orlun {

class checkedPath {
public:
    explicit checkedPath(const std::string& start);

    // 0; ELOOP for a loop; EACCES for a link that the guard refuses to
    // follow; EISDIR where the name is a folder's; else why a folder on the
    // way could not be opened (ENOENT, ENOTDIR, ...).
    int fault() const { return fault_; }

    // The folder that holds the file, open only as a place to start from.
    const descriptor& folder() const { return folder_; }
    // The file's name in it.
    const std::string& name() const { return name_; }

    // Names in the folder as the user would write them, for messages.
    std::string pathOf(const std::string& name) const;
    // The folder's absolute path as the kernel sees it now, also where /proc
    // is hidden; empty only where the working folder has no path.
    std::string absoluteFolder() const;
    // Whether the file's name still means the file open as file.
    bool names(const descriptor& file) const { return names(file, name_); }
    // Whether name, in the folder, means the file open as file.
    bool names(const descriptor& file, const std::string& name) const;
    // The folder opened for its flush and its listing; none where it may not be read.
    descriptor openFolder() const;

    // The file opened with access (O_RDONLY, ...), neither through a link
    // nor waiting on a FIFO put in its place since.
    descriptor open(int access) const;
    // Stands for a reason that no errno value tells: at the name stands
    // something other than a regular file or a folder (a FIFO, a socket, a
    // device, a link).
    static constexpr int notRegular = -1;

    // What openRegular found at the name: the regular file, open, or why not
    // (fault): ENOENT where there is nothing, EISDIR for a folder, notRegular
    // for any other kind, else why it could not be looked at or opened (an
    // errno value; EWOULDBLOCK where another program's lease kept it closed).
    struct found {
        descriptor file;
        int fault = 0;
    };

    // The regular file opened by open (as open() does it, with access modes
    // of the caller's choosing; errno tells why it did not), and status its
    // status: looked at before it is opened, since opening a device may
    // itself do something, and again once open. Where another program's
    // lease keeps it from being opened, the kernel has asked that program to
    // let it go: tried again until patience has passed.
    found openRegular(const std::function<descriptor()>& open, struct stat& status,
                      std::chrono::milliseconds patience = {}) const;

    // As the kernel's guard of regular files in shared folders rules: an
    // existing file that belongs neither to this user nor to the folder's
    // owner, in a sticky folder that everyone may write, is not written into.
    bool mayWriteInto(const struct stat& file) const { return belongsHere(file); }

private:
    // Whether an entry of the folder (a link, a file) is this user's or the
    // folder owner's, or the folder is not one that everyone may write.
    bool belongsHere(const struct stat& entry) const;

    descriptor folder_;
    std::string folderText_; // as walked, with no link in it; empty for the working folder
    std::string name_;
    int fault_ = 0;
};

} // namespace orlun
