#include "fileBytes.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileError.h"

namespace orlun {

namespace {

constexpr const char* operation = "consult";

class descriptor {
public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A directory, FIFO, socket or device: a FIFO may never end, a device may
// never stop giving bytes.
void refuseIfNotRegular(const struct stat& info, const std::string& fileName)
{
    if (S_ISDIR(info.st_mode))
        throw fileError(fileError::cannotOpen, fileName, EISDIR, operation);
    if (!S_ISREG(info.st_mode))
        throw fileError(fileError::cannotOpen, fileName, fileError::notRegular, operation);
}

} // namespace

fileBytes::fileBytes(const std::string& fileName)
{
    // Looked at before it is opened, since opening a device may itself do something.
    struct stat info{};
    if (::stat(fileName.c_str(), &info) != 0)
        throw fileError(fileError::cannotOpen, fileName, errno, operation);
    refuseIfNotRegular(info, fileName);
    // Non-blocking: a FIFO put in the file's place since must not hang the open.
    descriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0)
        throw fileError(fileError::cannotOpen, fileName, errno, operation);
    if (::fstat(fd.get(), &info) != 0)
        throw fileError(fileError::cannotOpen, fileName, errno, operation);
    refuseIfNotRegular(info, fileName);
    *this = readAll(fd.get(), static_cast<std::size_t>(info.st_size), fileName);
}

fileBytes fileBytes::readAll(int fd, std::size_t size, const std::string& fileName)
{
    fileBytes read;
    // One byte more than expected, to see a file that has grown.
    read.data_ = std::make_unique_for_overwrite<char[]>(size + 1);
    std::size_t got = 0;
    while (got <= size) {
        const ssize_t n = ::read(fd, read.data_.get() + got, size + 1 - got);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(fileError::cannotRead, fileName, errno, operation);
        }
        got += static_cast<std::size_t>(n);
    }
    if (got != size)
        throw fileError(fileError::cannotRead, fileName, fileError::changedWhileRead, operation);
    read.size_ = size;
    return read;
}

} // namespace orlun
