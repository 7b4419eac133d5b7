#pragma once
// A regular file opened for reading, reached by the same guarded way through
// links as a save. Its identity and change stamps are taken when it is opened
// and looked at again when the reading ends, so that a file that another
// program changes meanwhile is reported instead of read as a mix; and a file
// that a save into it is changing is reported as such.

#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

#include "byteSource.h"
#include "descriptor.h"
#include "checkedPath.h"

namespace orlun {

class inputFile final : public byteSource {
public:
    // How bytes are read from the descriptor: ::read, unless a test stands in
    // to change the file between two reads.
    using readCall = std::function<ssize_t(int fd, char* into, std::size_t n)>;

    // Raises fileError when the file cannot be opened, is not a regular file,
    // is reached by a link that another user planted in a shared folder, is
    // kept closed by another program's lease for longer than a moment, or is
    // being saved into.
    explicit inputFile(std::string fileName, readCall read = {});
    inputFile(const inputFile&) = delete;
    inputFile& operator=(const inputFile&) = delete;

    const std::string& fileName() const { return fileName_; }
    const descriptor& file() const { return fd_; }
    const checkedPath& path() const { return path_; }

    // The size the file had when it was opened. Raises fileError when the
    // file turns out shorter or longer.
    std::size_t size() const override { return static_cast<std::size_t>(opened_.st_size); }
    std::size_t read(char* into, std::size_t n) override;

    // Raises fileError when the file is no longer the one that was opened, or
    // has been changed since.
    void checkUnchanged() const;

private:
    std::size_t readSome(char* into, std::size_t n);
    [[noreturn]] void changed() const;

    std::string fileName_;
    readCall read_;
    checkedPath path_;
    descriptor fd_;
    struct stat opened_{};
    std::size_t given_ = 0;
};

} // namespace orlun
