#pragma once
// Makes one system call of this process misbehave, as a failing disk or a
// crash at that very call would, through a seccomp filter. A filter cannot
// be taken off and children inherit it: call these in a child process
// (inChild). Filters stack; where two answer one call, the kill wins.

#include <cstddef>
#include <cstdint>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

namespace orlunTest {

namespace syscallFaultDetail {

// Adds a filter that answers every call of nr with action, and lets any
// other call be made.
inline bool answer(long nr, std::uint32_t action)
{
#if defined(__x86_64__)
    constexpr std::uint32_t architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t architecture = AUDIT_ARCH_AARCH64;
#else
    constexpr std::uint32_t architecture = 0;
#endif
    if (architecture == 0 || nr < 0 || nr > long(UINT32_MAX))
        return false;
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        // Calls of another calling convention (int 0x80 on x86-64) number
        // the calls otherwise: nr would be another call there.
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(nr), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, action),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter = {sizeof program / sizeof program[0], program};
    // Without it only a process that may administer the system may filter.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0) == 0;
}

} // namespace syscallFaultDetail

// From now on every call of the system call number nr (SYS_fsync, ...)
// fails with error (as errno) without being made; false where no such
// filter can be installed here.
inline bool failCall(long nr, int error)
{
    if (error <= 0 || error > 4095) // the kernel's largest error number
        return false;
    return syscallFaultDetail::answer(nr, SECCOMP_RET_ERRNO | std::uint32_t(error));
}

// From now on the whole process dies at its first call of nr, before the
// call is made, as if killed: the kernel ends it with SIGSYS, which it
// cannot catch, so inChild returns -SIGSYS. It leaves no core file.
inline bool killAtCall(long nr)
{
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && syscallFaultDetail::answer(nr, SECCOMP_RET_KILL_PROCESS);
}

} // namespace orlunTest
