#pragma once
// The file that a save goes to, where it exists already: looked up once, so
// that whether it is saved into, the rights its copy gets, and the file that
// is written all come from one file, whatever is renamed meanwhile.

#include <chrono>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "checkedPath.h"
#include "descriptor.h"
#include "fileAttributes.h"
#include "saveFailure.h"

namespace orlun {

class targetFile {
public:
    // The file that path names, or none where there is none yet. Raises
    // fileError where it is not a regular file, may not be written by this
    // user, is one that another user planted in a shared folder, or is kept
    // closed by another program's lease for longer than patience.
    static std::optional<targetFile> at(const checkedPath& path, const saveFailure& failure,
                                        std::chrono::milliseconds patience);

    // Open for reading and writing; for writing alone where the user may not
    // read it, or for reading alone where the file is busy (a running
    // program, a lease) but may be written.
    const descriptor& file() const { return file_; }
    const struct stat& status() const { return status_; }
    const fileAttributes& attributes() const { return attributes_; }
    // 0 where it is open for reading and writing, as a save into it needs;
    // else why it could not be (an errno value).
    int whyNotReadAndWritten() const { return whyNotReadAndWritten_; }

    // Where another program's lease of the file (a file server's, for its
    // client) kept it from being opened for reading and writing, the kernel
    // has asked that program to let it go: opens it so once it has, waiting
    // up to patience. Raises fileError where it has not by
    // then, or where path no longer names the file.
    void openOnceLetGo(const checkedPath& path, std::chrono::milliseconds patience, const saveFailure& failure);

private:
    targetFile(descriptor file, const struct stat& status, int whyNotReadAndWritten);

    descriptor file_;
    struct stat status_;
    fileAttributes attributes_;
    int whyNotReadAndWritten_;
};

} // namespace orlun
