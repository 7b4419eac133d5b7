#pragma once
// An open file or folder that is closed when it goes, so that every way out
// of a save, thrown or returned, closes what the save opened.

#include <string>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>

namespace orlun {

class descriptor {
public:
    descriptor() = default;
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor() { reset(); }
    descriptor(descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    descriptor& operator=(descriptor&& other) noexcept;
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset();
    // Gives the descriptor up without closing it, to what closes it instead.
    int release() { return std::exchange(fd_, -1); }

    // Puts it on the disk; true where the file system has nothing to flush.
    bool flush() const;
    // Puts the whole file system it is on onto the disk, names included: for
    // a folder that may not be opened for its own flush.
    bool flushFileSystem() const;
    // The whole of from, from its start, written where this stands; the
    // bytes copied, or -1 with errno set.
    off_t copyFrom(const descriptor& from) const;
    // false, with errno set, where not all of bytes could be written.
    bool writeAll(std::string_view bytes) const;

    // Whether two statuses are of one file.
    static bool sameFile(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
    // Whether the system shows open descriptors in /proc, which a chroot may lack.
    static bool shownInProc();
    // The name under which /proc shows this one: a way to reach it for calls
    // that take only names.
    std::string procName() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_ = -1;
};

} // namespace orlun
