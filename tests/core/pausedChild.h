#pragma once
// A part of a test run in a child process that stops half-way until the test
// lets it go on, so the test can act while the child is in the middle of
// something (holds a file, a lock). Its waits are bounded as inChild's.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <source_location>
#include <system_error>

#include "childProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orlunTest {

class pausedChild {
public:
    // How the child ends where body threw (as with inChild), where it could
    // not be given a PID namespace, or where the test was gone at pause().
    static constexpr int notRun = 127;

    // Runs body(pause) in a child process; body calls pause() once, where it
    // must wait. inAnotherPidNamespace: body runs as the first process of a
    // PID namespace of its own, where the process numbers of this one mean
    // nothing, and ends the child as it ends itself. Refused, as inChild is,
    // where this process has other threads.
    explicit pausedChild(std::function<int(const std::function<void()>& pause)> body,
                         bool inAnotherPidNamespace = false,
                         std::source_location where = std::source_location::current())
        : started_(where)
    {
        childDetail::refuseWithThreads("pausedChild", where);
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
        if (::pipe2(fromChild, O_CLOEXEC) != 0) {
            ::close(toChild[0]), ::close(toChild[1]);
            throw std::system_error(errno, std::generic_category(), "pipe");
        }
        std::fflush(nullptr); // or the child writes the parent's pending output again
        child_ = ::fork();
        if (child_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            // One group with whatever it starts, so that kill() ends them all.
            ::setpgid(0, 0);
            const std::function<void()> pause = [&] {
                char c = 'p';
                if (::write(fromChild[1], &c, 1) != 1 || ::read(toChild[0], &c, 1) != 1)
                    ::_exit(notRun); // without the test, the body must not go on
            };
            const auto patience = childPatience;
            const auto run = [&] {
                childPatience = patience;
                return body(pause);
            };
            if (!inAnotherPidNamespace) {
                int status = notRun;
                try {
                    status = run();
                } catch (...) {
                }
                ::_exit(status); // the test runner must not go on in the child
            }
            // The test's own waits bound this one: they end the whole group.
            childPatience = std::chrono::hours(24 * 365);
            endAs(::unshare(CLONE_NEWPID) == 0 ? inChild(run) : notRun);
        }
        const int error = errno;
        ::close(toChild[0]);
        ::close(fromChild[1]);
        toChild_ = toChild[1];
        fromChild_ = fromChild[0];
        if (child_ < 0) {
            closePipes();
            throw std::system_error(error, std::generic_category(), "fork");
        }
        ::setpgid(child_, child_); // as the child does, whichever of them runs first
    }
    ~pausedChild()
    {
        if (state_ != over) {
            signalAll();
            ended("waited for its end after SIGKILL, as it was dropped", std::source_location::current(), false);
        }
        closePipes();
    }
    pausedChild(const pausedChild&) = delete;
    pausedChild& operator=(const pausedChild&) = delete;

    // Waits until body has reached pause(); false where it ended before, or
    // where it no longer waits there.
    bool paused(std::source_location where = std::source_location::current())
    {
        if (state_ == starting) {
            const auto deadline = childDetail::clock::now() + childPatience;
            pollfd toldOf{fromChild_, POLLIN, 0};
            int ready = 0;
            do {
                ready = ::poll(&toldOf, 1, childDetail::milliseconds(deadline - childDetail::clock::now()));
            } while (ready < 0 && errno == EINTR);
            if (ready == 0) {
                state_ = over;
                status_ = childDetail::overstayed(child_, true, "waited for it to reach pause()", started_, where,
                                                  true);
                return false;
            }
            char c = 0;
            state_ = ::read(fromChild_, &c, 1) == 1 ? waiting : unpaused;
        }
        return state_ == waiting;
    }

    // Lets it go on and waits for its end: its exit status, or -signal where
    // a signal ended it.
    int resume(std::source_location where = std::source_location::current())
    {
        goOn(where);
        return ended("waited for its end after resume()", where);
    }

    // Lets it go on without waiting for it: resume() or kill() then waits
    // for its end.
    void goOn(std::source_location where = std::source_location::current())
    {
        // Only written while it waits to read it, so the write cannot raise SIGPIPE.
        const char go = 'g';
        if (paused(where) && ::write(toChild_, &go, 1) != 1) {
            kill(where);
            return;
        }
        if (state_ == waiting)
            state_ = unpaused;
        // A second pause() then finds the test gone, and ends it.
        if (toChild_ >= 0)
            ::close(toChild_), toChild_ = -1;
    }

    // Kills it with SIGKILL where it has not ended; returns as resume().
    int kill(std::source_location where = std::source_location::current())
    {
        signalAll();
        return ended("waited for its end after SIGKILL", where);
    }

private:
    enum { starting, waiting, unpaused, over };

    // In the process between: ends the same way as the body's process.
    [[noreturn]] static void endAs(int status)
    {
        if (status < 0) {
            ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); // one core, the body's, is enough
            ::signal(-status, SIG_DFL);
            ::raise(-status);
        }
        ::_exit(status);
    }

    void signalAll()
    {
        if (state_ != over) {
            ::kill(-child_, SIGKILL);
            ::kill(child_, SIGKILL); // where the body has left the group
        }
    }

    int ended(const char* what, const std::source_location& where, bool mayThrow = true)
    {
        if (state_ != over) {
            state_ = over;
            status_ = childDetail::ended(child_, true, what, started_, where, mayThrow);
        }
        return status_;
    }

    void closePipes()
    {
        if (toChild_ >= 0)
            ::close(toChild_), toChild_ = -1;
        if (fromChild_ >= 0)
            ::close(fromChild_), fromChild_ = -1;
    }

    std::source_location started_;
    pid_t child_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    int state_ = starting;
    int status_ = 0;
};

} // namespace orlunTest
