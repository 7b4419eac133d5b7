#pragma once
// The locks by which saves tell that they run: locks of the open file itself,
// which the kernel drops when the file is closed or its process ends, however
// it ends. They mean nothing about process numbers, so they hold across PID
// namespaces, and, where the file system sends locks to its server (NFS,
// unless mounted with local_lock), across machines. They cover bytes far past
// any content, so that a lock of ours is told apart from another program's.

#include "descriptor.h"

namespace orlun {

class fileLock {
public:
    enum class outcome {
        taken,
        heldByASave,          // a save of ours holds it
        heldByAnotherProgram, // another program's lock covers it
        // Not to be taken here, by anyone: errno tells why (ENOLCK where the
        // lock service is missing, EINVAL or EOPNOTSUPP where the file system
        // keeps no such locks, ...).
        unavailable,
    };

    // The lock of any save of the file: one save of a file at a time. Needs a
    // file open for writing.
    static outcome takeForASave(const descriptor& file);
    // That of a save into the file itself, which readers see too.
    static outcome takeForASaveInPlace(const descriptor& file);
    // Shared: any number of these, and none while a save holds its own. Needs a
    // file open for reading.
    static outcome takeShared(const descriptor& file);
    // Whether a save into the file is running; nothing is taken, and another
    // program's lock does not count.
    static bool savedInPlace(const descriptor& file);

    // Whether someone else holds it. Where the lock cannot be taken at all,
    // no one else can take it either.
    static bool held(outcome o) { return o == outcome::heldByASave || o == outcome::heldByAnotherProgram; }
};

} // namespace orlun
