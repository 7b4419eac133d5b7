#include "file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "factFileReader.h"
#include "factFileWriter.h"
#include "fileError.h"
#include "replacementFile.h"
#include "textDecoder.h"

namespace orlun {

namespace {

class fileDescriptor {
public:
    explicit fileDescriptor(int fd) : fd_(fd) {}
    ~fileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    fileDescriptor(const fileDescriptor&) = delete;
    fileDescriptor& operator=(const fileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::string file::readAll(const std::string& fileName)
{
    // Non-blocking only for the open itself: a FIFO without a writer must not hang it.
    fileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throw fileError(fileError::cannotOpen, fileName, errno, "consult");
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0)
        throw fileError(fileError::cannotOpen, fileName, errno, "consult");
    if (S_ISDIR(info.st_mode))
        throw fileError(fileError::cannotOpen, fileName, EISDIR, "consult");
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);

    std::string bytes;
    std::size_t size = 0;
    bytes.resize(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) + 1 : 1 << 16);
    for (;;) {
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(fileError::cannotRead, fileName, errno, "consult");
        }
        size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
    return bytes;
}

void file::consult(const std::string& fileName, data_accessLayer& kb)
{
    std::string bytes = readAll(fileName);
    std::string decoded;
    const std::string_view text = textDecoder::decode(bytes, decoded, fileName);
    if (text.data() != bytes.data() + (bytes.size() - text.size()))
        std::string().swap(bytes); // the text is a copy: free the bytes before the records grow
    factFileContent content = factFileReader::parse(text, fileName);
    for (auto& [objectID, slots] : content.frames)
        kb.append_frame(objectID, std::move(slots));
    for (auto& [ruleName, body] : content.rules)
        kb.add_rule(ruleName, std::move(body));
    for (const auto& m : content.matches)
        kb.add_match(m.objectID, m.domain, m.tag, m.ruleName, m.weightedRelevanceFactor);
}

void file::save(const std::string& fileName, const data_accessLayer& kb)
{
    replacementFile target(fileName);
    factFileWriter writer([&](std::string_view bytes) { target.write(bytes); });
    writer.write(kb);
    target.commit();
}

} // namespace orlun
