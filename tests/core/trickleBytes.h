#pragma once
// Bytes given a few at a time, as a slow or interrupted file may give them:
// every read is cut short at a random length of at most `most`.

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "byteSource.h"

namespace orlunTest {

class trickleBytes final : public orlun::byteSource {
public:
    trickleBytes(std::string_view bytes, std::size_t most, unsigned seed) : bytes_(bytes), random_(seed), most_(most) {}

    std::size_t size() const override { return bytes_.size(); }
    std::size_t read(char* into, std::size_t n) override
    {
        const std::size_t cut = std::uniform_int_distribution<std::size_t>(1, most_)(random_);
        const std::size_t given = std::min({n, cut, bytes_.size() - at_});
        std::copy_n(bytes_.data() + at_, given, into);
        at_ += given;
        return given;
    }

private:
    std::string bytes_;
    std::size_t at_ = 0;
    std::mt19937 random_;
    std::size_t most_;
};

} // namespace orlunTest
