/*
 * Opens a file read-only and gives its bytes in one of two ways. A non-empty regular file is
 * mapped privately and read-only. Anything else, or a file whose mapping fails, is read whole into
 * read_. The local descriptor wrapper closes the file on every exit from the constructor, throws
 * included. The mapping outlives the descriptor and only the destructor unmaps it, while bytes_
 * views whichever storage holds the content.
 */
#include "mappedFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileError.h"

namespace orlun {

namespace {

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

} // namespace

mappedFile::mappedFile(const std::string& fileName)
{
    // Non-blocking only for the open itself: a FIFO without a writer must not hang it.
    descriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throw fileError(fileError::cannotOpen, fileName, errno, "consult");
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0)
        throw fileError(fileError::cannotOpen, fileName, errno, "consult");
    if (S_ISDIR(info.st_mode))
        throw fileError(fileError::cannotOpen, fileName, EISDIR, "consult");
    // A regular file of size 0 is read rather than mapped, since mmap with a length of 0 fails.
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        mappedSize_ = static_cast<std::size_t>(info.st_size);
        void* mapped = ::mmap(nullptr, mappedSize_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
        if (mapped != MAP_FAILED) {
            mapping_ = mapped;
            bytes_ = std::string_view(static_cast<const char*>(mapped), mappedSize_);
            return;
        }
        // Falls through to reading the file, so a failed mapping is not an error.
        mappedSize_ = 0;
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    std::size_t size = 0;
    // The buffer starts at 65536 bytes and doubles whenever it is full (64 KiB, 128 KiB, …).
    // Reading stops only when read returns 0, and EINTR retries.
    read_.resize(1 << 16);
    for (;;) {
        if (size == read_.size())
            read_.resize(read_.size() * 2);
        const ssize_t got = ::read(fd.get(), read_.data() + size, read_.size() - size);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(fileError::cannotRead, fileName, errno, "consult");
        }
        size += static_cast<std::size_t>(got);
    }
    // Trims the buffer to the bytes actually read, so bytes_ never includes unused capacity.
    read_.resize(size);
    bytes_ = read_;
}

mappedFile::~mappedFile()
{
    if (mapping_)
        ::munmap(mapping_, mappedSize_);
}

} // namespace orlun
