#pragma once
// Runs part of a test in a child process, where it may change what the whole
// process is (its user, its limits, its signals) or be killed.

#include <cstdio>
#include <functional>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orlunTest {

// The child's exit status (127 where body threw), or -signal when a signal
// ended it; started, when given, receives its process ID.
inline int inChild(const std::function<int()>& body, pid_t* started = nullptr)
{
    std::fflush(nullptr); // or the child writes the parent's pending output again
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 127;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status); // the test runner must not go on in the child
    }
    if (started)
        *started = child;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace orlunTest
