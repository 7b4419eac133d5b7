// The faults that the tests make in their child processes: only the chosen
// call misbehaves, and only as asked.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "childProcess.h"
#include "syscallFault.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using orlunTest::failCall;
using orlunTest::hookCalls;
using orlunTest::inChild;
using orlunTest::killAtCall;

namespace {

// Makes each of calls in turn, and reports its errno to fd, 0 where it
// succeeded; false where the report could not be written.
template <class Calls>
bool reportEach(int fd, const Calls& calls)
{
    // Each result is written before the next call is made, so a child killed at a call reports
    // only the calls before it.
    for (const auto& call : calls) {
        errno = 0;
        // Only -1 counts as failure, so a successful call reports 0 whatever errno holds; the mmap
        // wrapper turns MAP_FAILED into -1 for this reason.
        const int error = call() == -1 ? errno : 0;
        if (::write(fd, &error, sizeof error) != sizeof error)
            return false;
    }
    return true;
}

// errno of each call the child made, in order, as far as it came, from the
// pipe report; both its ends are closed.
std::vector<int> readReport(const int (&report)[2])
{
    ::close(report[1]);
    // The parent closes its write end first, so read reaches end of file once the child's end is
    // closed too; a short read also stops the loop.
    std::vector<int> results;
    for (int error = 0; ::read(report[0], &error, sizeof error) == sizeof error;)
        results.push_back(error);
    ::close(report[0]);
    return results;
}

mode_t modeOf(int fd)
{
    // The permission bits of the shared file, read in the parent, show whether the child's fchmod
    // was really made.
    struct stat status{};
    EXPECT_EQ(::fstat(fd, &status), 0);
    return status.st_mode & 0777;
}

} // namespace

TEST(syscallFault, onlyTheChosenCallFailsOrKills)
{
    // Child exit codes distinct from 0 and from -SIGSYS: no filter could be installed, the SIGSYS
    // handler was reached, or the report could not be written.
    constexpr int cannotFilter = 100, caught = 101, unreported = 102;
    // A probe child runs first; where no filter can be installed, the test is skipped rather than
    // failed.
    if (inChild([] { return failCall(SYS_fsync, EIO) ? 0 : cannotFilter; }) == cannotFilter)
        GTEST_SKIP() << "no seccomp filter may be installed here";

    struct faultCase {
        const char* what;
        std::function<bool()> faults;
        int ended;                // as inChild returns
        std::vector<int> results; // errno of fsync, fdatasync, fchmod, as far as the child came
        // Whether the file should end at 0600.
        bool chmodded;
    };
    // A kill cuts the report short: two results where fchmod kills, none where fsync itself kills.
    // fdatasync, a call of another number, is never chosen and succeeds wherever it is reached.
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
        // A fresh temporary file for each case, closed by fclose when the iteration ends.
        const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
        ASSERT_TRUE(file);
        const int fd = ::fileno(file.get());
        // Each case starts from 0644, so a mode of 0600 afterwards can only come from the child.
        ASSERT_EQ(::fchmod(fd, 0644), 0);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);

        // The child inherits fd and the pipe, and the faults are installed only there, so the test
        // process stays unfiltered.
        const int ended = inChild([&] {
            ::close(report[0]);
            // Killed even where the process would handle SIGSYS.
            ::signal(SIGSYS, [](int) { ::_exit(caught); });
            if (!c.faults())
                return cannotFilter;
            const std::function<int()> calls[] = {[&] { return ::fsync(fd); }, [&] { return ::fdatasync(fd); },
                                                  [&] { return ::fchmod(fd, 0600); }};
            return reportEach(report[1], calls) ? 0 : unreported;
        });
        const auto results = readReport(report);

        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(modeOf(fd), c.chmodded ? 0600u : 0644u) << "a killing call must not be made";
    }
}

TEST(syscallFault, anArgumentNarrowsTheFailureToTheCallsThatPassIt)
{
    constexpr int cannotFilter = 100, unreported = 102;
    // Probes the argument form of failCall, skipping where it cannot be installed.
    if (inChild([] { return failCall(SYS_fsync, EIO, 1, 0) ? 0 : cannotFilter; }) == cannotFilter)
        GTEST_SKIP() << "no seccomp filter may be installed here";
    // Argument 6 is out of range, so filterFor builds nothing, failCall returns false and the
    // child returns 0.
    EXPECT_EQ(inChild([] { return failCall(SYS_fsync, EIO, 6, 0) ? 1 : 0; }), 0) << "a call has six arguments";

    // High half 1 and low half 5: lseek to 5 matches only the low half and lseek to 0x1'0000'0006
    // only the high half, so only farOffset itself matches both compared words.
    constexpr std::uint64_t farOffset = 0x1'0000'0005; // 5 in its low half too
    const long page = ::sysconf(_SC_PAGESIZE);
    struct argumentCase {
        const char* what;
        std::function<bool(int fd)> faults;
        // errno of: fcntl F_GETFD, F_OFD_GETLK; lseek to 5, 0x1'0000'0006, farOffset, from the end; pread at 7,
        // 8; mmap at 0, 3 pages; fsync of fd, of another file
        std::vector<int> results;
    };
    // Each case fails one call chosen by number and argument. Its neighbour of the same number
    // with another argument must still succeed, such as pread at 7 next to pread at 8.
    const argumentCase cases[] = {
        {"no fault", [](int) { return true; }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"only fcntl's F_OFD_GETLK",
         [](int) { return failCall(SYS_fcntl, ENOLCK, 1, F_OFD_GETLK); },
         {0, ENOLCK, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"only lseek to an offset whose halves both match",
         [&](int) { return failCall(SYS_lseek, EOVERFLOW, 1, farOffset); },
         {0, 0, 0, 0, EOVERFLOW, 0, 0, 0, 0, 0, 0, 0}},
        {"only lseek from the end, the third argument",
         [](int) { return failCall(SYS_lseek, ENXIO, 2, SEEK_END); },
         {0, 0, 0, 0, 0, ENXIO, 0, 0, 0, 0, 0, 0}},
        {"only pread at 8, the fourth argument",
         [](int) { return failCall(SYS_pread64, EIO, 3, 8); },
         {0, 0, 0, 0, 0, 0, 0, EIO, 0, 0, 0, 0}},
        {"only mmap 3 pages in, the sixth argument",
         [&](int) { return failCall(SYS_mmap, ENODEV, 5, 3 * page); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, ENODEV, 0, 0}},
        {"only fsync of the file, the first argument",
         [](int fd) { return failCall(SYS_fsync, EIO, 0, fd); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, EIO, 0}},
        {"two, stacked",
         [](int) { return failCall(SYS_lseek, EIO, 1, 5) && failCall(SYS_fcntl, ENOLCK, 1, F_OFD_GETLK); },
         {0, ENOLCK, EIO, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        using closedFile = std::unique_ptr<FILE, int (*)(FILE*)>;
        // other supplies an fsync on a second descriptor, which a filter on fd's number must leave
        // alone.
        const closedFile file(std::tmpfile(), std::fclose), other(std::tmpfile(), std::fclose);
        ASSERT_TRUE(file && other);
        const int fd = ::fileno(file.get()), otherFd = ::fileno(other.get());
        int report[2];
        ASSERT_EQ(::pipe(report), 0);

        const int ended = inChild([&] {
            ::close(report[0]);
            if (!c.faults(fd))
                return cannotFilter;
            // Maps one read-only private page at offset and unmaps it, returning -1 only where
            // mmap failed.
            const auto mapped = [&](off_t offset) {
                void* const at = ::mmap(nullptr, page, PROT_READ, MAP_PRIVATE, fd, offset);
                return at == MAP_FAILED ? -1 : ::munmap(at, page);
            };
            char byte = 0;
            const std::function<long()> calls[] = {
                [&] { return ::fcntl(fd, F_GETFD); },
                [&] {
                    // A zeroed lock gives l_pid 0, as open file description locks require, and
                    // l_len 0, which covers the whole file.
                    struct flock lock{};
                    lock.l_type = F_WRLCK;
                    lock.l_whence = SEEK_SET;
                    return ::fcntl(fd, F_OFD_GETLK, &lock);
                },
                [&] { return ::lseek(fd, 5, SEEK_SET); },
                [&] { return ::lseek(fd, 0x1'0000'0006, SEEK_SET); },
                [&] { return ::lseek(fd, farOffset, SEEK_SET); },
                [&] { return ::lseek(fd, 0, SEEK_END); },
                [&] { return ::pread(fd, &byte, 1, 7); },
                [&] { return ::pread(fd, &byte, 1, 8); },
                [&] { return mapped(0); },
                [&] { return mapped(3 * page); },
                [&] { return ::fsync(fd); },
                [&] { return ::fsync(otherFd); },
            };
            return reportEach(report[1], calls) ? 0 : unreported;
        });
        const auto results = readReport(report);

        // No case here kills, so every child ends with 0 and reports all twelve calls.
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(results, c.results);
    }
}

TEST(syscallFault, aHookedCallWaitsForTheAnswer)
{
    constexpr int cannotHook = 100, unreported = 102;
    // Probes for a listener-based hook, skipping where none can be installed.
    if (inChild([] { return hookCalls({SYS_fsync}, [](const seccomp_data&) { return 0; }) ? 0 : cannotHook; }) ==
        cannotHook)
        GTEST_SKIP() << "no seccomp hook (a listener answered with SECCOMP_USER_NOTIF_FLAG_CONTINUE) may be "
                        "installed here";

    // The path that an openat passes, read where the caller keeps it.
    const auto pathOf = [](const seccomp_data& call) {
        // The answer runs inside the calling process, so the path pointer in openat's second
        // argument is read in place.
        return std::string_view(reinterpret_cast<const char*>(call.args[1]));
    };
    // Makes the file that the waiting call is about to open.
    const auto make = [](int folder) {
        // O_EXCL makes the open fail where made already exists, so the file is created at most
        // once.
        const int made = ::openat(folder, "made", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return made >= 0 && ::close(made) == 0;
    };
    struct hookCase {
        const char* what;
        std::function<bool(int folder, int fd)> hook;
        bool laterThread; // the calls come from a thread started after the hook
        int ended;        // as inChild returns
        // errno of: openat "made", openat "kept", fchmod of kept, 3 fsyncs of kept, as far as the child came
        std::vector<int> results;
        bool chmodded;
    };
    // made does not exist at first, so its openat ends in ENOENT unless an answer creates it; the
    // last three results are the fsyncs.
    const hookCase cases[] = {
        {"every call let through",
         [](int, int) { return hookCalls({SYS_openat, SYS_fchmod, SYS_fsync}, [](const seccomp_data&) { return 0; }); },
         false, 0, {ENOENT, 0, 0, 0, 0, 0}, true},
        {"fchmod failed without being made",
         [](int, int) { return hookCalls({SYS_fchmod}, [](const seccomp_data&) { return EPERM; }); },
         false, 0, {ENOENT, 0, EPERM, 0, 0, 0}, false},
        {"the calls of a thread started later",
         [](int, int) { return hookCalls({SYS_fchmod}, [](const seccomp_data&) { return EPERM; }); },
         true, 0, {ENOENT, 0, EPERM, 0, 0, 0}, false},
        {"openat failed by its folder and path",
         [&](int folder, int) {
             return hookCalls({SYS_openat}, [=](const seccomp_data& call) {
                 // Only an openat of kept relative to folder fails; the openat of made still runs
                 // and fails with ENOENT on its own.
                 return call.nr == SYS_openat && int(call.args[0]) == folder && pathOf(call) == "kept" ? EACCES : 0;
             });
         },
         false, 0, {ENOENT, EACCES, 0, 0, 0, 0}, true},
        {"only the second fsync failed",
         [](int, int) {
             // The counter lives in the answer, which runs on the single listener thread. Only
             // fsync is hooked, so calls 1 to 3 are the three fsyncs and the second one gets EIO.
             return hookCalls({SYS_fsync}, [calls = 0](const seccomp_data&) mutable { return ++calls == 2 ? EIO : 0; });
         },
         false, 0, {ENOENT, 0, 0, 0, EIO, 0}, true},
        {"calls of two numbers told apart",
         [](int, int fd) {
             return hookCalls({SYS_fchmod, SYS_fsync}, [=](const seccomp_data& call) {
                 // fchmod is hooked too but let through, while every fsync of fd fails with
                 // ENOSPC.
                 return call.nr == SYS_fsync && int(call.args[0]) == fd ? ENOSPC : 0;
             });
         },
         false, 0, {ENOENT, 0, 0, ENOSPC, ENOSPC, ENOSPC}, true},
        {"the answer opens what the waiting openat then finds",
         [&](int folder, int) {
             return hookCalls({SYS_openat}, [=](const seccomp_data& call) {
                 // The answer creates made before the waiting openat goes on, so that openat
                 // succeeds; any other path is let through.
                 return pathOf(call) != "made" || make(folder) ? 0 : EIO;
             });
         },
         false, 0, {0, 0, 0, 0, 0, 0}, true},
        // A fork here, with the listener's thread running, would be refused.
        {"the answer starts a program that makes the file",
         [&](int folder, int) {
             return hookCalls({SYS_openat}, [=](const seccomp_data& call) {
                 // set -C makes the shell's redirection refuse an existing file, as O_EXCL does in
                 // make; a nonzero status fails the waiting openat with EIO.
                 return pathOf(call) != "made" || orlunTest::inProgram({"sh", "-c", "set -C && : >made"}, folder) == 0
                            ? 0
                            : EIO;
             });
         },
         false, 0, {0, 0, 0, 0, 0, 0}, true},
        {"a failure wins over the hook",
         [](int, int) {
             // The fsync hook answers 0, yet the stacked failure still makes each fsync fail with
             // EIO.
             return hookCalls({SYS_fsync}, [](const seccomp_data&) { return 0; }) && failCall(SYS_fsync, EIO);
         },
         false, 0, {ENOENT, 0, 0, EIO, EIO, EIO}, true},
        {"a kill wins over the hook",
         [](int, int) {
             // The kill at fchmod wins: the report stops after the two openats and the mode stays
             // 0644.
             return hookCalls({SYS_fchmod}, [](const seccomp_data&) { return 0; }) && killAtCall(SYS_fchmod);
         },
         false, -SIGSYS, {ENOENT, 0}, false},
        {"a second hook refused, leaving its calls alone",
         [](int, int) {
             // The second hookCalls returns false, so fchmod stays unhooked and is made, while the
             // first hook still fails every fsync.
             return hookCalls({SYS_fsync}, [](const seccomp_data&) { return EIO; }) &&
                    !hookCalls({SYS_fchmod}, [](const seccomp_data&) { return EPERM; });
         },
         false, 0, {ENOENT, 0, 0, EIO, EIO, EIO}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // mkdtemp replaces the XXXXXX in name in place.
        char name[] = "/tmp/orlun-syscallFault-XXXXXX";
        ASSERT_TRUE(::mkdtemp(name));
        // Removes the folder tree whenever the iteration ends, including ASSERT returns; errors
        // are ignored.
        const std::unique_ptr<char, void (*)(char*)> removed(name, [](char* path) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
        // folder is the base for every openat, both in the child and in the answers.
        const int folder = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        // kept exists before the child starts; made does not.
        const int fd = ::openat(folder, "kept", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fchmod(fd, 0644), 0);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);

        const int ended = inChild([&] {
            ::close(report[0]);
            ::alarm(20); // a call left waiting ends the child rather than the test
            if (!c.hook(folder, fd))
                return cannotHook;
            const std::function<int()> calls[] = {
                [&] {
                    const int opened = ::openat(folder, "made", O_RDONLY | O_CLOEXEC);
                    // A failed openat passes on -1 with its errno to reportEach; a successful one
                    // reports the result of close.
                    return opened < 0 ? opened : ::close(opened);
                },
                [&] {
                    const int opened = ::openat(folder, "kept", O_RDONLY | O_CLOEXEC);
                    return opened < 0 ? opened : ::close(opened);
                },
                [&] { return ::fchmod(fd, 0600); },
                [&] { return ::fsync(fd); },
                [&] { return ::fsync(fd); },
                [&] { return ::fsync(fd); },
            };
            const auto makeCalls = [&] { return reportEach(report[1], calls) ? 0 : unreported; };
            // Without laterThread, the calls come from the same thread that installed the hook.
            if (!c.laterThread)
                return makeCalls();
            int threadEnded = unreported;
            // Started after the hook, so it inherits the filter; it is joined before threadEnded
            // is read.
            std::thread([&] { threadEnded = makeCalls(); }).join();
            return threadEnded;
        });
        const auto results = readReport(report);

        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(modeOf(fd), c.chmodded ? 0600u : 0644u) << "a failed call must not be made";
        ::close(fd);
        ::close(folder);
    }
}
