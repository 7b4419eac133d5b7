#pragma once
// Bytes given a few at a time, as a slow or interrupted file may give them:
// every read is cut short at a random length of at most `most`.

#include <algorithm>
#include <random>
#include <string_view>

#include "memoryBytes.h"

namespace orlunTest {

class trickleBytes final : public orlun::byteSource {
public:
    // bytes must outlast it.
    trickleBytes(std::string_view bytes, std::size_t most, unsigned seed) : whole_(bytes), random_(seed), most_(most) {}

    std::size_t size() const override { return whole_.size(); }
    std::size_t read(char* into, std::size_t n) override
    {
        return whole_.read(into, std::min(n, std::uniform_int_distribution<std::size_t>(1, most_)(random_)));
    }

private:
    orlun::memoryBytes whole_;
    std::mt19937 random_;
    std::size_t most_;
};

} // namespace orlunTest
