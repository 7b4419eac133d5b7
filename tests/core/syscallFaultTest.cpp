// The faults that the tests make in their child processes: only the chosen
// call misbehaves, and only as asked.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "childProcess.h"
#include "syscallFault.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using orlunTest::failCall;
using orlunTest::inChild;
using orlunTest::killAtCall;

TEST(syscallFault, onlyTheChosenCallFailsOrKills)
{
    constexpr int cannotFilter = 100, caught = 101, unreported = 102;
    if (inChild([] { return failCall(SYS_fsync, EIO) ? 0 : cannotFilter; }) == cannotFilter)
        GTEST_SKIP() << "no seccomp filter may be installed here";

    struct faultCase {
        const char* what;
        std::function<bool()> faults;
        int ended;                // as inChild returns
        std::vector<int> results; // errno of fsync, fdatasync, fchmod, as far as the child came
        bool chmodded;
    };
    const faultCase cases[] = {
        {"no fault", [] { return true; }, 0, {0, 0, 0}, true},
        {"fsync fails", [] { return failCall(SYS_fsync, EIO); }, 0, {EIO, 0, 0}, true},
        {"killed at fchmod", [] { return killAtCall(SYS_fchmod); }, -SIGSYS, {0, 0}, false},
        {"both, stacked",
         [] { return failCall(SYS_fsync, ENOSPC) && killAtCall(SYS_fchmod); },
         -SIGSYS,
         {ENOSPC, 0},
         false},
        {"killed at a call that also fails",
         [] { return failCall(SYS_fsync, EIO) && killAtCall(SYS_fsync); },
         -SIGSYS,
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
        ASSERT_TRUE(file);
        const int fd = ::fileno(file.get());
        ASSERT_EQ(::fchmod(fd, 0644), 0);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);

        const int ended = inChild([&] {
            ::close(report[0]);
            // Killed even where the process would handle SIGSYS.
            ::signal(SIGSYS, [](int) { ::_exit(caught); });
            if (!c.faults())
                return cannotFilter;
            const std::function<int()> calls[] = {[&] { return ::fsync(fd); }, [&] { return ::fdatasync(fd); },
                                                  [&] { return ::fchmod(fd, 0600); }};
            for (const auto& call : calls) {
                errno = 0;
                const int error = call() == 0 ? 0 : errno;
                if (::write(report[1], &error, sizeof error) != sizeof error)
                    return unreported;
            }
            return 0;
        });
        ::close(report[1]);
        std::vector<int> results;
        for (int error = 0; ::read(report[0], &error, sizeof error) == sizeof error;)
            results.push_back(error);
        ::close(report[0]);

        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(results, c.results);
        struct stat status{};
        ASSERT_EQ(::fstat(fd, &status), 0);
        EXPECT_EQ(status.st_mode & 0777, c.chmodded ? 0600u : 0644u) << "a killing call must not be made";
    }
}
