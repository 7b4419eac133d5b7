#pragma once
// An open file or folder that is closed when it goes, so that every way out
// of a save, thrown or returned, closes what the save opened.

#include <string_view>
#include <utility>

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

    // On the disk; a file system that has nothing to flush counts as flushed.
    bool flushed() const;
    // The whole of from, from its start, written where this stands; the
    // bytes copied, or -1 with errno set.
    off_t copyFrom(const descriptor& from) const;
    // false, with errno set, where not all of bytes could be written.
    bool writeAll(std::string_view bytes) const;

private:
    int fd_ = -1;
};

} // namespace orlun
