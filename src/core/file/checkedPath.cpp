/*
 * Walks a path one name at a time from "/" or the working folder, opening each step with O_PATH
 * and O_NOFOLLOW so that a link is looked at (its owner checked, its count capped) before its
 * target's names are put in front of those still to walk. The walk leaves the holding folder open
 * in folder_, its text as walked in folderText_ and the last name in name_, or an errno in fault_.
 * Every later call works relative to that open folder rather than to the text of the path.
 */
#include "checkedPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <deque>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "retrying.h"

namespace orlun {

namespace {

// Counted over the whole walk, not per step: the forty-first link gives ELOOP.
constexpr int maxLinks = 40; // as the kernel follows

// The names of a path in order; one that ends in "/" must be a folder, which
// a last "." tells.
void putInFront(std::deque<std::string>& rest, std::string_view path)
{
    // For example "a//b/" gives a, b and ".": empty names between slashes are skipped.
    std::deque<std::string> parts;
    for (std::size_t at = 0; at < path.size();) {
        // find gives npos after the last slash; the min turns it into the end so the last name is
        // still taken.
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at)
            parts.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    if (!path.empty() && path.back() == '/')
        parts.emplace_back(".");
    // In front, so a link's target is walked before the names that came after the link.
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

bool namesAFolder(const std::string& name) { return name == "." || name == ".."; }

descriptor startAt(bool absolute)
{
    // O_PATH only marks a place to start from: the folder need not be readable.
    return descriptor(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

std::string linkTarget(const descriptor& link)
{
    std::string target(256, '\0');
    for (;;) {
        // An empty name with the link's own descriptor reads that link.
        const ssize_t size = ::readlinkat(link.get(), "", target.data(), target.size());
        if (size < 0)
            return {};
        // A target that fills the buffer may have been cut, so the buffer doubles until one is
        // shorter.
        if (static_cast<std::size_t>(size) < target.size()) {
            target.resize(static_cast<std::size_t>(size));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

checkedPath::checkedPath(const std::string& start)
{
    std::deque<std::string> rest;
    putInFront(rest, start);
    if (rest.empty()) {
        // An empty path names nothing; "/" or "///" has no names left and is a folder.
        fault_ = start.empty() ? ENOENT : EISDIR;
        return;
    }
    const bool absolute = start.front() == '/';
    folder_ = startAt(absolute);
    folderText_ = absolute ? "/" : "";
    for (int links = 0; !rest.empty();) {
        std::string part = std::move(rest.front());
        rest.pop_front();
        // A last "." or ".." still names a folder, so the walk goes on and ends with EISDIR.
        const bool last = rest.empty() && !namesAFolder(part);
        // Not followed by the opening: a link is looked at before it is followed.
        descriptor next(::openat(folder_.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status{};
        if (!next || ::fstat(next.get(), &status) != 0) {
            if (!(last && errno == ENOENT)) // else a file yet to be made
                fault_ = errno;
            name_ = std::move(part);
            return;
        }
        if (S_ISLNK(status.st_mode)) {
            if (++links > maxLinks) {
                fault_ = ELOOP;
                return;
            }
            // The guard comes before the target is read or followed.
            if (!belongsHere(status)) {
                fault_ = EACCES;
                return;
            }
            const std::string target = linkTarget(next);
            if (target.empty()) {
                fault_ = errno != 0 ? errno : ENOENT;
                return;
            }
            // A relative target stays in the folder that holds the link; an absolute one starts
            // again at "/".
            if (target.front() == '/') {
                folder_ = startAt(true);
                folderText_ = "/";
            }
            putInFront(rest, target);
            continue;
        }
        if (last) {
            name_ = std::move(part);
            return;
        }
        if (!S_ISDIR(status.st_mode)) {
            fault_ = ENOTDIR;
            return;
        }
        folder_ = std::move(next);
        // For example walking "a" then "b" from the working folder gives "a/b".
        folderText_ = pathOf(part);
    }
    fault_ = EISDIR; // the path ends at a folder
}

std::string checkedPath::pathOf(const std::string& name) const
{
    if (folderText_.empty())
        return name;
    // "/" and "x" give "/x"; "a" and "x" give "a/x".
    return folderText_.back() == '/' ? folderText_ + name : folderText_ + "/" + name;
}

std::string checkedPath::absoluteFolder() const
{
    if (descriptor::shownInProc()) {
        std::string path(PATH_MAX, '\0');
        const ssize_t size = ::readlink(folder_.procName().c_str(), path.data(), path.size());
        // A path that fills the buffer may be cut, and one not starting with "/" is no usable
        // path.
        if (size > 0 && static_cast<std::size_t>(size) < path.size() && path.front() == '/') {
            path.resize(static_cast<std::size_t>(size));
            return path;
        }
    }
    // As walked, which the kernel's name of the folder is too long for, or
    // where /proc is hidden.
    if (!folderText_.empty() && folderText_.front() == '/')
        return folderText_;
    // Not from /proc either, and as long as it is.
    const std::unique_ptr<char, void (*)(void*)> working(::getcwd(nullptr, 0), std::free);
    // An unreadable or non-absolute working folder leaves no path to give.
    if (!working || working.get()[0] != '/')
        return {};
    const std::string start = working.get();
    if (folderText_.empty())
        return start;
    return start.back() == '/' ? start + folderText_ : start + "/" + folderText_;
}

bool checkedPath::names(const descriptor& file, const std::string& name) const
{
    struct stat open{}, named{};
    // Not following links: a link now at the name is not the open file.
    return ::fstat(file.get(), &open) == 0 &&
           ::fstatat(folder_.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           descriptor::sameFile(open, named);
}

descriptor checkedPath::openFolder() const
{
    // Opened again with O_RDONLY, since folder_ is only an O_PATH descriptor.
    return descriptor(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

descriptor checkedPath::open(int access) const
{
    // Non-blocking: a FIFO put in the file's place since must not hang the open.
    return descriptor(::openat(folder_.get(), name_.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

checkedPath::found checkedPath::openRegular(const std::function<descriptor()>& open, struct stat& status,
                                            std::chrono::milliseconds patience) const
{
    // A directory, FIFO, socket or device: a FIFO may never end, a device may
    // never stop giving bytes.
    const auto kind = [&] { return S_ISREG(status.st_mode) ? 0 : S_ISDIR(status.st_mode) ? EISDIR : notRegular; };
    // Looked at by name before opening and again on the descriptor, since the name may be replaced
    // between the two.
    const auto once = [&]() -> found {
        if (::fstatat(folder_.get(), name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return {{}, errno};
        if (const int fault = kind())
            return {{}, fault};
        descriptor file = open();
        if (!file)
            return {{}, errno};
        if (::fstat(file.get(), &status) != 0)
            return {{}, errno};
        if (const int fault = kind())
            return {{}, fault};
        return {std::move(file), 0};
    };
    found result;
    retrying::within(patience, [&] {
        result = once();
        // false only for a lease's EWOULDBLOCK; any other result, file or fault, is final.
        return result.fault != EWOULDBLOCK;
    });
    return result;
}

bool checkedPath::belongsHere(const struct stat& entry) const
{
    if (entry.st_uid == ::geteuid())
        return true;
    // A folder that cannot be looked at refuses the entry.
    struct stat folder{};
    if (::fstat(folder_.get(), &folder) != 0)
        return false;
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    // A mode such as 1777 has both bits, so the entry must be the folder owner's; a folder of 0755
    // lacks them and lets every entry pass.
    return (folder.st_mode & shared) != shared || folder.st_uid == entry.st_uid;
}

} // namespace orlun
