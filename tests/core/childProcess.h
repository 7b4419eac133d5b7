#pragma once
// Runs part of a test in a child process, where it may change what the whole
// process is (its user, its limits, its signals) or be killed; or runs another
// program. Every wait for such a child is bounded: one that overstays is
// killed with whatever it started, and the test fails, telling where it stood.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include "childWatch.h"

namespace orlunTest {

// How long a wait for a child process lasts before the child is taken for
// hung: far longer than any test needs it. Settable, for the tests of this.
inline std::chrono::milliseconds childPatience = std::chrono::minutes(1);

// How a child process ends, having said why on standard error, where it was
// refused a fork of its own (it had more than one thread), or where its own
// child overstayed.
inline constexpr int forkRefused = 125;
inline constexpr int childOverstayed = 124;

// Thrown, once the test has been failed with the whole story, to end it.
class childFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace childDetail {

// The test runner's own process, which alone can fail the test.
inline const pid_t testProcess = ::getpid();

inline std::string placeOf(const std::source_location& where)
{
    return std::string(where.file_name()) + ":" + std::to_string(where.line()) + " (" + where.function_name() + ")";
}

// The threads of this process; 0 where /proc cannot tell. Allocates nothing.
inline int threadCount()
{
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[1024];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return 0;
    text[size] = '\0';
    // The name, in parentheses, may hold spaces and parentheses itself.
    const char* field = std::strrchr(text, ')');
    // num_threads is the 18th field after the name.
    for (int skipped = 0; field && skipped < 18; ++skipped)
        field = std::strchr(field + 1, ' ');
    return field ? std::atoi(field + 1) : 0;
}

// Fails the test with report, at the place of the wait; in a child process,
// says it on standard error and ends the child with status.
inline void fail(const std::string& report, const std::source_location& at, int status, bool mayThrow = true)
{
    if (::getpid() == testProcess) {
        ADD_FAILURE_AT(at.file_name(), int(at.line())) << report;
        if (mayThrow)
            throw childFailure(report.substr(0, report.find('\n')));
        return;
    }
    const std::string text = report + "\n";
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (written <= 0)
            break;
        done += std::size_t(written);
    }
    ::_exit(status);
}

// A child forked from a process with other threads may only make
// async-signal-safe calls until it execs: a lock that another thread held at
// the fork (the allocator's, the unwinder's, a sanitizer's) is never let go
// in the child, which then waits for it for good.
inline void refuseWithThreads(const char* helper, const std::source_location& where)
{
    if (const int threads = threadCount(); threads > 1)
        fail(std::string(helper) + " at " + placeOf(where) + " refused to fork: this process has " +
                 std::to_string(threads) +
                 " threads, and a child forked now may wait for good for a lock that another of them held. Fork "
                 "before any thread starts, or start a program (posix_spawn).",
             where, forkRefused);
}

// For a child that did not end in time: tells where it and its descendants
// stood, kills them, reaps it, and fails the test. Its end, where the test
// goes on (mayThrow false).
inline int overstayed(pid_t child, bool group, const std::string& what, const std::source_location& started,
                      const std::source_location& waited, bool mayThrow)
{
    std::string report = "The child process " + std::to_string(child) + " started at " + placeOf(started) +
                         " overstayed: " + what + " for " + std::to_string(childPatience.count()) + " ms at " +
                         placeOf(waited) + ". It and its descendants were killed. Where they stood:\n" +
                         whereItStands(child);
    killTree(child, group);
    constexpr auto toDie = std::chrono::seconds(10);
    const auto end = endBy(child, clock::now() + toDie);
    if (!end)
        report += "It did not end within " + std::to_string(toDie.count()) + " s of SIGKILL either, and is left.\n";
    fail(report, waited, childOverstayed, mayThrow);
    return end.value_or(-SIGKILL);
}

// child's end, waited for within childPatience; an overstay fails the test.
inline int ended(pid_t child, bool group, const std::string& what, const std::source_location& started,
                 const std::source_location& waited, bool mayThrow = true)
{
    if (const auto end = endBy(child, clock::now() + childPatience))
        return *end;
    return overstayed(child, group, what, started, waited, mayThrow);
}

} // namespace childDetail

// The child's exit status (127 where body threw), or -signal when a signal
// ended it; started, when given, receives its process ID. Refused where this
// process has other threads; see childPatience for a child that overstays.
inline int inChild(const std::function<int()>& body, pid_t* started = nullptr,
                   std::source_location where = std::source_location::current())
{
    childDetail::refuseWithThreads("inChild", where);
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
    if (child < 0) {
        childDetail::fail("inChild at " + childDetail::placeOf(where) + ": fork: " + std::strerror(errno), where, 127);
        return 127;
    }
    return childDetail::ended(child, false, "waited for its end", where, where);
}

// Runs the program argv[0] (looked up in PATH) with argv, its standard input
// empty, in the folder that folder opens where given; ends as inChild. Safe
// in a process of several threads: the child only starts the program.
inline int inProgram(const std::vector<std::string>& argv, int folder = -1,
                     std::source_location where = std::source_location::current())
{
    const pid_t child = childDetail::spawn(argv, folder);
    if (child < 0)
        return 127; // as a shell tells a program it cannot start
    return childDetail::ended(child, false, "waited for the end of " + argv.at(0), where, where);
}

} // namespace orlunTest
