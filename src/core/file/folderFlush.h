#pragma once
// What puts the names in a save's folder on the disk: the folder's own flush,
// or, where the user may not read the folder, the whole file system's. The
// folder is opened beforehand, so that a save that has replaced its file
// cannot then fail to open it.

#include "checkedPath.h"
#include "descriptor.h"

namespace orlun {

class folderFlush {
public:
    explicit folderFlush(const checkedPath& path) : folder_(path.openFolder()) {}

    // file: a file open in the folder, through which its file system is
    // flushed. false, with errno set, where the flush fails.
    bool flush(const descriptor& file) const { return folder_ ? folder_.flush() : file.flushFileSystem(); }
    // Only where that costs no more than the folder: for names whose loss in
    // a crash does no harm.
    void flushCheaply() const
    {
        if (folder_)
            folder_.flush();
    }

private:
    descriptor folder_; // none where it may not be read
};

} // namespace orlun
