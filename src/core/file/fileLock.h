#pragma once
// The lock that tells a running save from an ended one: a lock of the open
// file itself, which the kernel drops when the file is closed or its process
// ends, however it ends. It means nothing about process numbers, so it holds
// across PID namespaces, and, where the file system sends locks to its server
// (NFS, unless mounted with local_lock), across machines.

#include "descriptor.h"

namespace orlun {

class fileLock {
public:
    enum class outcome {
        taken,
        heldByAnother,
        unsupported, // the file system keeps no locks: no one can take one
    };

    // For as long as file stays open. Exclusive needs a file open for writing,
    // shared one open for reading.
    static outcome takeExclusive(const descriptor& file);
    static outcome takeShared(const descriptor& file);
    // Whether another open file holds a lock that excludes readers, such as
    // that of a running save; nothing is taken.
    static bool heldByAnother(const descriptor& file);
};

} // namespace orlun
