#pragma once
// Where the bytes of a fact file come from, a chunk at a time: an open file,
// or bytes already in memory.

#include <cstddef>

namespace orlun {

class byteSource {
public:
    virtual ~byteSource() = default;

    // How many bytes there are in all; no more are ever given.
    virtual std::size_t size() const = 0;
    // Up to n (> 0) of the next bytes into `into`; 0 only once all are given.
    virtual std::size_t read(char* into, std::size_t n) = 0;
};

} // namespace orlun
