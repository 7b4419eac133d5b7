#pragma once
// Bytes in memory, given as a file's bytes would be.

#include <algorithm>
#include <string_view>

#include "byteSource.h"

namespace orlun {

class memoryBytes final : public byteSource {
public:
    explicit memoryBytes(std::string_view bytes) : bytes_(bytes) {}

    std::size_t size() const override { return bytes_.size(); }
    std::size_t read(char* into, std::size_t n) override
    {
        const std::size_t given = std::min(n, bytes_.size() - at_);
        std::copy_n(bytes_.data() + at_, given, into);
        at_ += given;
        return given;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

} // namespace orlun
