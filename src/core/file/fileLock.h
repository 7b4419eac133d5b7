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
        unsupported,          // no one can take a lock here: the file system keeps none
        failed,               // errno tells why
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

    // Whether a save whose lock came out so may go on: where no one can take
    // a lock, no one can take it from under the save either.
    static bool guards(outcome o) { return o == outcome::taken || o == outcome::unsupported; }
};

} // namespace orlun
