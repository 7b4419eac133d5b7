#include "descriptor.h"

#include <cerrno>
#include <cstddef>

#include <sys/sendfile.h>
#include <unistd.h>

namespace orlun {

descriptor& descriptor::operator=(descriptor&& other) noexcept
{
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void descriptor::reset()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

// EINVAL: a file or folder on a file system that has nothing to flush.
bool descriptor::flush() const { return ::fsync(fd_) == 0 || errno == EINVAL; }

bool descriptor::flushFileSystem() const { return ::syncfs(fd_) == 0; }

// Asked anew each time: a process may be put into a chroot, or have /proc
// hidden, after its first save.
bool descriptor::shownInProc() { return ::access("/proc/self/fd", X_OK) == 0; }

off_t descriptor::copyFrom(const descriptor& from) const
{
    off_t offset = 0;
    for (;;) {
        const ssize_t sent = ::sendfile(fd_, from.fd_, &offset, std::size_t{1} << 30);
        if (sent == 0)
            return offset;
        if (sent < 0 && errno != EINTR)
            return -1;
    }
}

bool descriptor::writeAll(std::string_view bytes) const
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace orlun
