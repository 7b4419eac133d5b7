#pragma once
// Makes chosen system calls of this process misbehave, as a failing disk or
// a crash at that very call would, or hands each of them to the test while
// it waits, through seccomp filters. A filter cannot be taken off and
// children inherit it: call these in a child process (inChild). Filters
// stack; where several answer one call, a kill wins over a failure, and a
// failure over a hook.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orlunTest {

namespace syscallFaultDetail {

#if defined(__x86_64__)
inline constexpr std::uint32_t architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr std::uint32_t architecture = AUDIT_ARCH_AARCH64;
#else
inline constexpr std::uint32_t architecture = 0;
#endif

struct argumentEquals {
    unsigned argument; // 0-5
    std::uint64_t value;
};

// Where the filter finds one 32-bit half of an argument: it loads only words.
inline std::uint32_t argumentHalf(unsigned argument, bool high)
{
    constexpr bool bigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
    return std::uint32_t(offsetof(seccomp_data, args) + argument * sizeof(std::uint64_t) + (high != bigEndian ? 4 : 0));
}

// A filter that answers the calls of nrs (only those whose argument equals,
// where given) with action and lets any other call be made; empty where it
// cannot be built.
inline std::vector<sock_filter> filterFor(std::initializer_list<long> nrs, std::uint32_t action,
                                          std::optional<argumentEquals> only = std::nullopt)
{
    // A jump reaches at most 255 instructions on.
    if (architecture == 0 || nrs.size() == 0 || nrs.size() > 255 || (only && only->argument > 5))
        return {};
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        // Calls of another calling convention (int 0x80 on x86-64) number
        // the calls otherwise: nr would be another call there.
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    auto toAnswer = std::uint8_t(nrs.size()); // past the numbers left and the allow after them
    for (const long nr : nrs) {
        if (nr < 0 || nr > long(UINT32_MAX))
            return {};
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(nr), toAnswer--, 0));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    if (only) {
        program.insert(program.end(), {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argumentHalf(only->argument, false)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(only->value), 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argumentHalf(only->argument, true)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(only->value >> 32), 0, 1),
        });
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    if (only)
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return program;
}

// Adds program to the calling thread's filters: what the kernel returns (a
// listener's descriptor where flags ask for one), or -1.
inline int install(const std::vector<sock_filter>& program, unsigned flags = 0)
{
    if (program.empty())
        return -1;
    sock_fprog filter = {static_cast<unsigned short>(program.size()), const_cast<sock_filter*>(program.data())};
    // Without it only a process that may administer the system may filter.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &filter));
}

inline void answerCalls(int listener, const std::function<int(const seccomp_data&)>& answer)
{
    if (listener < 0)
        return;
    for (;;) {
        seccomp_notif call{}; // the kernel refuses one that is not zeroed
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
            // ENOENT: the caller was interrupted before the call was taken up.
            if (errno == EINTR || errno == ENOENT)
                continue;
            break;
        }
        const int error = answer(call.data);
        seccomp_notif_resp response{};
        response.id = call.id;
        if (error == 0)
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        else
            response.error = -error;
        // ENOENT: a signal interrupted the call meanwhile; it waits no more.
        while (::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response) != 0 && errno == EINTR) {
        }
    }
    // With no one listening the kernel fails the hooked calls rather than
    // holding them.
    ::close(listener);
}

} // namespace syscallFaultDetail

// From now on every call of the system call number nr (SYS_fsync, ...)
// fails with error (as errno) without being made; false where no such
// filter can be installed here.
inline bool failCall(long nr, int error)
{
    if (error <= 0 || error > 4095) // the kernel's largest error number
        return false;
    return syscallFaultDetail::install(
               syscallFaultDetail::filterFor({nr}, SECCOMP_RET_ERRNO | std::uint32_t(error))) == 0;
}

// As failCall(nr, error), but only the calls whose argument number argument
// (0-5) is value, all 64 bits of it. An int argument reaches the kernel as
// the caller left the register: glibc leaves the high half zero, so a
// negative one (AT_FDCWD) is std::uint32_t(AT_FDCWD).
inline bool failCall(long nr, int error, unsigned argument, std::uint64_t value)
{
    if (error <= 0 || error > 4095)
        return false;
    const syscallFaultDetail::argumentEquals only{argument, value};
    return syscallFaultDetail::install(
               syscallFaultDetail::filterFor({nr}, SECCOMP_RET_ERRNO | std::uint32_t(error), only)) == 0;
}

// From now on the whole process dies at its first call of nr, before the
// call is made, as if killed: the kernel ends it with SIGSYS, which it
// cannot catch, so inChild returns -SIGSYS. It leaves no core file.
inline bool killAtCall(long nr)
{
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 &&
           syscallFaultDetail::install(syscallFaultDetail::filterFor({nr}, SECCOMP_RET_KILL_PROCESS)) == 0;
}

// answer(call) runs in a thread of its own before each call of one of nrs
// made by the calling thread (and threads it starts later), while that call
// waits; it returns 0 to let the call be made, or an errno value to fail it
// with, without making it. It runs in the same process, so the call's
// pointer arguments (call.args[i]) can be read directly, and its descriptors
// used; the answer may make any call itself, hooked ones too, but must not
// wait for what the waiting thread holds. A signal handled while the call
// waits interrupts it; where the call restarts (SA_RESTART), answer is asked
// again. The answer's thread stays, so the process may fork no more
// (inChild refuses); the answer may start a program (inProgram), which is not
// hooked. A program started by a hooked thread is hooked too, but answered
// here, where its pointers mean nothing; once this process has ended, its
// hooked calls wait for good, as it holds the listener too. One hook per
// process: a second one returns false. For a child process (inChild) only:
// the filter cannot be taken off. false where no such hook can be installed
// here.
inline bool hookCalls(std::initializer_list<long> nrs, std::function<int(const seccomp_data& call)> answer)
{
    const auto program = syscallFaultDetail::filterFor(nrs, SECCOMP_RET_USER_NOTIF);
    if (program.empty() || !answer)
        return false;
    // Started before the filter, so that it is not filtered itself.
    std::promise<int> listening;
    std::promise<void> started;
    std::future<void> running = started.get_future();
    try {
        std::thread([answer = std::move(answer), listener = listening.get_future(),
                     started = std::move(started)]() mutable {
            started.set_value();
            syscallFaultDetail::answerCalls(listener.get(), answer);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    // Waited for, so that no call of this thread's meets the other one still
    // starting, inside the locks of the runtime.
    running.wait();
    const int listener = syscallFaultDetail::install(program, SECCOMP_FILTER_FLAG_NEW_LISTENER);
    listening.set_value(listener);
    return listener >= 0;
}

} // namespace orlunTest
