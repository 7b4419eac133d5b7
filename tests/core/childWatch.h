#pragma once
// How a test watches a child process: waits for its end within a bound, and
// where it overstays, tells where it and its descendants stand (the kernel's
// view of each thread, and a debugger's) and kills them.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orlunTest {

// Whether the story of a child that overstays tells the user-space stacks
// of its threads, as a debugger (gdb) sees them: it takes seconds for each
// process.
inline bool debuggerStacks = true;

namespace childDetail {

using clock = std::chrono::steady_clock;

inline int endOf(int status)
{
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

inline int milliseconds(clock::duration left)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return int(std::clamp<decltype(ms)>(ms, 0, INT_MAX));
}

// Reaps child: its end as inChild tells it, or nothing where it has not
// ended by deadline.
inline std::optional<int> endBy(pid_t child, clock::time_point deadline)
{
    int fd = -1;
#ifdef SYS_pidfd_open
    fd = int(::syscall(SYS_pidfd_open, child, 0));
#endif
    std::optional<int> end;
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(child, &status, WNOHANG);
        if (reaped == child || (reaped < 0 && errno != EINTR)) {
            end = endOf(status);
            break;
        }
        const int left = milliseconds(deadline - clock::now());
        if (left == 0)
            break;
        // Without a descriptor of the child, a look every few milliseconds.
        pollfd ended{fd, POLLIN, 0};
        ::poll(&ended, fd >= 0 ? 1 : 0, fd >= 0 ? left : std::min(left, 5));
    }
    if (fd >= 0)
        ::close(fd);
    return end;
}

// The whole of a small file, or nothing where it cannot be read.
inline std::optional<std::string> readText(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char block[4096];
    ssize_t size;
    while ((size = ::read(fd, block, sizeof block)) > 0)
        text.append(block, std::size_t(size));
    const int error = errno;
    ::close(fd);
    if (size < 0 && text.empty()) {
        errno = error;
        return std::nullopt;
    }
    return text;
}

inline std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

inline std::vector<std::string> numberedEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing))
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
                names.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::stol(a) < std::stol(b);
    });
    return names;
}

// The fields of /proc/<pid>/stat after the name: state, parent, ...
inline std::vector<std::string> statusFields(pid_t pid)
{
    const auto text = readText("/proc/" + std::to_string(pid) + "/stat");
    std::vector<std::string> fields;
    if (!text || text->rfind(')') == std::string::npos)
        return fields;
    std::string field;
    for (std::size_t at = text->rfind(')') + 2; at <= text->size(); ++at) {
        if (at == text->size() || (*text)[at] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += (*text)[at];
        }
    }
    return fields;
}

// pid and every process that descends from it, parents first.
inline std::vector<pid_t> treeOf(pid_t pid)
{
    std::multimap<pid_t, pid_t> children;
    for (const std::string& name : numberedEntries("/proc")) {
        const auto fields = statusFields(pid_t(std::stol(name)));
        if (fields.size() > 1)
            children.emplace(pid_t(std::stol(fields[1])), pid_t(std::stol(name)));
    }
    std::vector<pid_t> tree{pid};
    for (std::size_t at = 0; at < tree.size(); ++at) {
        const auto [first, last] = children.equal_range(tree[at]);
        for (auto each = first; each != last; ++each)
            tree.push_back(each->second);
    }
    return tree;
}

// Starts argv[0] (looked up in PATH) with argv, its standard input empty and
// its output, where out is given, into out; in folder where given. Its
// process ID, or -errno.
inline pid_t spawn(const std::vector<std::string>& argv, int folder = -1, int out = -1)
{
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (const int error = ::posix_spawn_file_actions_init(&actions))
        return -error;
    int error = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!error && out >= 0)
        error = ::posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO) ||
                        ::posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO)
                    ? EINVAL
                    : 0;
    if (!error && folder >= 0)
        error = ::posix_spawn_file_actions_addfchdir_np(&actions, folder);
    pid_t started = -1;
    if (!error)
        error = ::posix_spawnp(&started, arguments[0], &actions, nullptr, arguments.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return error ? -error : started;
}

// The user-space stacks of pid's threads, as a debugger tells them, or why
// there are none.
inline std::string stacksOf(pid_t pid, std::chrono::seconds patience = std::chrono::seconds(30))
{
    const int out = ::memfd_create("stacks", MFD_CLOEXEC);
    if (out < 0)
        return "no stacks: memfd_create: " + std::string(std::strerror(errno));
    const pid_t debugger = spawn({"gdb", "-nx", "-batch", "-iex", "set debuginfod enabled off", "-p",
                                  std::to_string(pid), "-ex", "thread apply all bt"},
                                 -1, out);
    if (debugger < 0) {
        ::close(out);
        return "no stacks: gdb could not be started (" + std::string(std::strerror(-debugger)) + ")";
    }
    const auto end = endBy(debugger, clock::now() + patience);
    if (!end) {
        ::kill(debugger, SIGKILL);
        endBy(debugger, clock::now() + patience);
    }
    const auto told = readText("/proc/self/fd/" + std::to_string(out));
    ::close(out);
    std::string stacks;
    for (std::size_t at = 0; told && at < told->size();) {
        std::size_t next = told->find('\n', at);
        next = next == std::string::npos ? told->size() : next + 1;
        const std::string line = told->substr(at, next - at);
        if (line.starts_with("Thread ") || line.starts_with("#") || line.starts_with("    at "))
            stacks += "    " + line;
        at = next;
    }
    if (!end)
        stacks += "    (gdb did not end within " + std::to_string(patience.count()) + " s)\n";
    if (stacks.empty())
        stacks = "    no stacks; gdb said:\n" + (told ? told->substr(0, 2000) : std::string()) + "\n";
    return stacks;
}

// Where pid and its descendants stand: for each thread, the kernel function
// it waits in (wchan) and the kernel's stack (root only); for each process,
// its user-space stacks where a debugger is at hand.
inline std::string whereItStands(pid_t pid)
{
    std::string report;
    const auto tree = treeOf(pid);
    for (std::size_t each = 0; each < tree.size(); ++each) {
        const pid_t p = tree[each];
        const std::string proc = "/proc/" + std::to_string(p);
        const auto fields = statusFields(p);
        if (fields.size() < 2) {
            report += "process " + std::to_string(p) + ": gone\n";
            continue;
        }
        report += "process " + std::to_string(p) + " (" + trimmed(readText(proc + "/comm").value_or("?")) +
                  "), state " + fields[0] + ", child of " + fields[1] + ":\n";
        for (const std::string& tid : numberedEntries(proc + "/task")) {
            const std::string task = proc + "/task/" + tid;
            report += "  thread " + tid + " (" + trimmed(readText(task + "/comm").value_or("?")) + "), wchan " +
                      trimmed(readText(task + "/wchan").value_or("unreadable")) + "\n";
            if (const auto stack = readText(task + "/stack")) {
                for (std::size_t at = 0; at < stack->size();) {
                    const std::size_t next = std::min(stack->find('\n', at), stack->size());
                    report += "    " + stack->substr(at, next - at) + "\n";
                    at = next + 1;
                }
            } else {
                report += "    kernel stack unreadable: " + std::string(std::strerror(errno)) + "\n";
            }
        }
        // A few processes are enough to tell; each look takes seconds.
        if (debuggerStacks && each < 4)
            report += "  user-space stacks:\n" + stacksOf(p);
    }
    return report;
}

// Stops pid and every process that descends from it (so that none starts
// another meanwhile), then kills them, its process group too where group, and
// waits a while for them to be gone.
inline void killTree(pid_t pid, bool group)
{
    std::map<pid_t, int> stopped; // and a descriptor of each, or -1
    for (bool more = true; more;) {
        more = false;
        for (const pid_t p : treeOf(pid))
            if (!stopped.contains(p)) {
                int fd = -1;
#ifdef SYS_pidfd_open
                fd = int(::syscall(SYS_pidfd_open, p, 0));
#endif
                stopped.emplace(p, fd);
                ::kill(p, SIGSTOP);
                more = true;
            }
    }
    if (group)
        ::kill(-pid, SIGKILL);
    for (const auto& [p, fd] : stopped)
        ::kill(p, SIGKILL);
    const auto deadline = clock::now() + std::chrono::seconds(10);
    for (const auto& [p, fd] : stopped) {
        if (fd < 0)
            continue;
        pollfd gone{fd, POLLIN, 0};
        while (::poll(&gone, 1, milliseconds(deadline - clock::now())) < 0 && errno == EINTR) {
        }
        ::close(fd);
    }
}

} // namespace childDetail

} // namespace orlunTest
