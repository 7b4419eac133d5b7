// The waits for the tests' child processes: one that never ends fails its
// test soon, telling where it stood, and is killed with what it started; and
// no child is forked from a process of several threads.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <stdexcept>
#include <vector>

#include "childProcess.h"
#include "pausedChild.h"
#include "syscallFault.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

using orlunTest::inChild;
using orlunTest::pausedChild;

namespace {

using namespace std::chrono_literals;

// The failures that call makes, and whether it ended the test as a child's
// failure does.
struct failures {
    std::vector<std::string> messages;
    bool ended = false;
};

failures failuresOf(const std::function<void()>& call)
{
    ::testing::TestPartResultArray reported;
    failures seen;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercepting(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
        try {
            call();
        } catch (const orlunTest::childFailure&) {
            seen.ended = true;
        }
    }
    for (int each = 0; each < reported.size(); ++each)
        seen.messages.emplace_back(reported.GetTestPartResult(each).message());
    return seen;
}

// A second thread of this process, parked until it goes: once made, it
// holds no lock of anyone's, so that even a fork that the refusal under test
// failed to stop could not leave its child waiting for one. It allocates
// nothing, or it would leave an arena of its own behind, where the
// allocations of later tests' children escape the limits that they set.
class parkedThread {
public:
    parkedThread()
    {
        if (::pipe2(started_, O_CLOEXEC) != 0 || ::pipe2(release_, O_CLOEXEC) != 0 ||
            ::pthread_create(&thread_, nullptr, park, this) != 0)
            throw std::runtime_error("no second thread may be started");
        // Its start, in the runtime's locks, is over once it has said so.
        pollfd said{started_[0], POLLIN, 0};
        char c;
        if (::poll(&said, 1, 10000) != 1 || ::read(started_[0], &c, 1) != 1)
            throw std::runtime_error("the second thread did not start");
    }
    ~parkedThread()
    {
        ::close(release_[1]);
        ::pthread_join(thread_, nullptr);
        for (const int fd : {started_[0], started_[1], release_[0]})
            ::close(fd);
    }
    parkedThread(const parkedThread&) = delete;
    parkedThread& operator=(const parkedThread&) = delete;

private:
    static void* park(void* self)
    {
        const auto* parked = static_cast<parkedThread*>(self);
        char c = 'p';
        if (::write(parked->started_[1], &c, 1) == 1)
            (void)::read(parked->release_[0], &c, 1); // until the other end is closed
        return nullptr;
    }

    int started_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pthread_t thread_{};
};

// This file's name and a line of it, as a report names a place.
std::string placeAt(int line)
{
    return std::string(__FILE__) + ":" + std::to_string(line) + " (";
}

// The process IDs that a report tells where they stood.
std::vector<pid_t> processesIn(const std::string& report)
{
    std::vector<pid_t> processes;
    for (std::size_t at = report.find("\nprocess "); at != std::string::npos;
         at = report.find("\nprocess ", at + 1))
        processes.push_back(pid_t(std::stol(report.substr(at + 9))));
    return processes;
}

// Whether a thread of the report waits in a kernel function whose name holds part.
bool waitsIn(const std::string& report, const std::string& part)
{
    for (std::size_t at = report.find(", wchan "); at != std::string::npos; at = report.find(", wchan ", at + 1))
        if (report.substr(at, report.find('\n', at) - at).find(part) != std::string::npos)
            return true;
    return false;
}

// Gone, or ended and waiting for the parent it was given to take its end.
bool ended(pid_t pid)
{
    const auto fields = orlunTest::childDetail::statusFields(pid);
    return fields.empty() || fields[0] == "Z";
}

bool haveADebugger()
{
    return orlunTest::inProgram({"sh", "-c", "command -v gdb >/dev/null"}) == 0;
}

// A pipe that no one writes into: a read of it waits for good.
struct silentPipe {
    silentPipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
    ~silentPipe() { ::close(ends[0]), ::close(ends[1]); }
    [[noreturn]] void readForGood() const
    {
        char c;
        for (;;)
            (void)::read(ends[0], &c, 1);
    }
    int ends[2] = {-1, -1};
};

// Makes waits short for one test, and puts back the settings it changes.
struct quickWaits {
    explicit quickWaits(std::chrono::milliseconds patience) { orlunTest::childPatience = patience; }
    ~quickWaits()
    {
        orlunTest::childPatience = patience;
        orlunTest::debuggerStacks = stacks;
    }
    const std::chrono::milliseconds patience = orlunTest::childPatience;
    const bool stacks = orlunTest::debuggerStacks;
};

} // namespace

TEST(childProcess, aChildThatNeverEndsFailsTheWaitSoonSayingWhereItStood)
{
    const bool debugger = haveADebugger();
    const quickWaits shortly(300ms);
    const silentPipe silent;
    struct hangCase {
        const char* what;
        // Waits for a child that never ends, telling the lines where that
        // child was started and where it was waited for.
        std::function<void(int& startedAt, int& waitedAt)> wait;
        std::vector<std::string> told;      // in the report: what was waited for, the processes
        std::vector<std::string> waitingIn; // part of the wchan of a thread, for each thread stuck
        bool stacks = false;                // the debugger's too, which takes seconds
    };
    const hangCase cases[] = {
        {"a child asleep",
         [](int& started, int& waited) {
             started = waited = __LINE__ + 1;
             inChild([] { return int(::sleep(100000)); });
         },
         {"waited for its end"},
         {"nanosleep"},
         true},
        {"a child that reads a pipe no one writes",
         [&](int& started, int& waited) {
             started = waited = __LINE__ + 1;
             inChild([&]() -> int { silent.readForGood(); });
         },
         {"waited for its end"},
         {"pipe_read"}},
        {"a child whose own child sleeps",
         [&](int& started, int& waited) {
             started = waited = __LINE__ + 1;
             inChild([&]() -> int { orlunTest::childDetail::spawn({"sleep", "100000"}), silent.readForGood(); });
         },
         {"waited for its end", "(sleep)"},
         {"pipe_read", "nanosleep"},
         true},
        {"a program asleep",
         [](int& started, int& waited) {
             started = waited = __LINE__ + 1;
             orlunTest::inProgram({"sleep", "100000"});
         },
         {"waited for the end of sleep", "(sleep)"},
         {"nanosleep"}},
        {"a paused child that never reaches its pause",
         [&](int& started, int& waited) {
             started = __LINE__ + 1;
             pausedChild child([&](const std::function<void()>& pause) -> int { silent.readForGood(), pause(); });
             waited = __LINE__ + 1;
             child.paused();
         },
         {"waited for it to reach pause()"},
         {"pipe_read"}},
        {"a paused child that never ends once resumed",
         [&](int& started, int& waited) {
             started = __LINE__ + 1;
             pausedChild child([&](const std::function<void()>& pause) -> int { pause(), silent.readForGood(); });
             ASSERT_TRUE(child.paused());
             waited = __LINE__ + 1;
             child.resume();
         },
         {"waited for its end after resume()"},
         {"pipe_read"}},
        {"a paused child in a PID namespace of its own",
         [&](int& started, int& waited) {
             started = __LINE__ + 1;
             pausedChild child([&](const std::function<void()>& pause) -> int { pause(), silent.readForGood(); }, true);
             ASSERT_TRUE(child.paused()) << "no PID namespace may be made here";
             waited = __LINE__ + 1;
             child.resume();
         },
         {"waited for its end after resume()"},
         {"pipe_read"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int startedAt = 0, waitedAt = 0;
        orlunTest::debuggerStacks = c.stacks;
        const auto began = std::chrono::steady_clock::now();
        const failures seen = failuresOf([&] { c.wait(startedAt, waitedAt); });
        const auto took = std::chrono::steady_clock::now() - began;
        EXPECT_TRUE(seen.ended) << "the test went on";
        ASSERT_EQ(seen.messages.size(), 1u);
        const std::string& report = seen.messages[0];
        EXPECT_NE(report.find("started at " + placeAt(startedAt)), std::string::npos) << report;
        EXPECT_NE(report.find("ms at " + placeAt(waitedAt)), std::string::npos) << report;
        for (const std::string& told : c.told)
            EXPECT_NE(report.find(told), std::string::npos) << told << " not in:\n" << report;
        for (const std::string& wchan : c.waitingIn)
            EXPECT_TRUE(waitsIn(report, wchan)) << "no thread waits in " << wchan << " in:\n" << report;
        EXPECT_NE(report.find(::geteuid() == 0 ? "\n    [<0>] " : "kernel stack unreadable"), std::string::npos)
            << report;
        if (c.stacks && debugger) {
            EXPECT_NE(report.find("\n    #0 "), std::string::npos) << "no user-space stack in:\n" << report;
        }
        const auto processes = processesIn(report);
        EXPECT_FALSE(processes.empty()) << report;
        for (const pid_t p : processes)
            EXPECT_TRUE(ended(p)) << p << " is left";
        // The debugger takes most of it, a few seconds for each process.
        EXPECT_LT(took, c.stacks ? 30s : 5s);
    }
}

// Within a child process, a child that overstays ends that process too, having
// said why on standard error.
TEST(childProcess, aChildWhoseOwnChildOverstaysEndsSo)
{
    EXPECT_EQ(inChild([] {
                  orlunTest::childPatience = 200ms;
                  orlunTest::debuggerStacks = false;
                  return inChild([] { return int(::sleep(100000)); });
              }),
              orlunTest::childOverstayed);
}

// A child forked while another thread held a lock (the allocator's, the
// unwinder's, a sanitizer's) waited for it for good. A fork is refused while
// the process has another thread, in the test's process with a failure,
// elsewhere by ending that process.
TEST(childProcess, noChildIsForkedFromAProcessOfSeveralThreads)
{
    pid_t forked = 0;
    int refusedAt = 0;
    std::vector<failures> seen;
    {
        const parkedThread other;
        seen.push_back(failuresOf([&] {
            refusedAt = __LINE__ + 1;
            inChild([] { return 0; }, &forked);
        }));
        seen.push_back(failuresOf([&] {
            refusedAt = __LINE__ + 1;
            pausedChild child([](const std::function<void()>&) { return 0; });
        }));
    }
    EXPECT_EQ(forked, 0) << "a child was forked";
    for (const failures& s : seen) {
        EXPECT_TRUE(s.ended);
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_NE(s.messages[0].find("refused to fork: this process has 2 threads"), std::string::npos)
            << s.messages[0];
    }
    EXPECT_NE(seen[1].messages[0].find("pausedChild at " + placeAt(refusedAt)), std::string::npos)
        << seen[1].messages[0];

    constexpr int cannotHook = 100;
    struct threadCase {
        const char* what;
        std::function<int()> fork; // in a child, with a second thread
        int ended;
    };
    const threadCase cases[] = {
        {"a thread of the test's own",
         [] {
             const parkedThread other;
             return inChild([] { return 0; });
         },
         orlunTest::forkRefused},
        {"the listener of a hook of system calls",
         [] {
             if (!orlunTest::hookCalls({SYS_fsync}, [](const seccomp_data&) { return 0; }))
                 return cannotHook;
             return inChild([] { return 0; });
         },
         orlunTest::forkRefused},
        {"a program started all the same",
         [] {
             const parkedThread other;
             return orlunTest::inProgram({"true"});
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int ended = inChild(c.fork);
        if (ended != cannotHook) {
            EXPECT_EQ(ended, c.ended);
        }
    }
}
