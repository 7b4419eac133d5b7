#pragma once
// The whole content of a regular file, read into memory at once: nothing that
// another process later does to the file can reach what has been read.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace orlun {

class fileBytes {
public:
    // Raises fileError when the file cannot be opened or read, is not a
    // regular file, or changes its size while it is read.
    explicit fileBytes(const std::string& fileName);

    std::string_view bytes() const { return {data_.get(), size_}; }

    // Reads the open descriptor fd to its end, expecting exactly size bytes;
    // a file that turns out shorter or longer changed under the read.
    static fileBytes readAll(int fd, std::size_t size, const std::string& fileName);

private:
    fileBytes() = default;

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

} // namespace orlun
