#pragma once
// The bytes of a file for reading, mapped into memory when it is a regular
// file (no copy, no fresh memory), read into memory otherwise.

#include <string>
#include <string_view>

namespace orlun {

class mappedFile {
public:
    // Raises fileError when the file cannot be opened or read.
    explicit mappedFile(const std::string& fileName);
    ~mappedFile();
    mappedFile(const mappedFile&) = delete;
    mappedFile& operator=(const mappedFile&) = delete;

    std::string_view bytes() const { return bytes_; }

private:
    void* mapping_ = nullptr;
    std::size_t mappedSize_ = 0;
    std::string read_;
    std::string_view bytes_;
};

} // namespace orlun
