#pragma once
// Where each fact stands in a list of slots: for a name and value, the
// positions of the slots carrying both, in slot order. Built once per object
// so that matching a condition looks only at the slots that can meet it.

#include <cstdint>
#include <span>
#include <vector>

#include "shared_domain.h"

namespace orlun {

class factPositions {
public:
    explicit factPositions(std::span<const slot> slots);

    std::span<const std::uint32_t> of(const fact& f) const;

private:
    // Open addressing over a power-of-two table at most half full: a lookup is
    // a multiply and, as a rule, one probe. Symbols are interned, so a fact is
    // hashed and compared by the two addresses of its texts.
    struct bucket {
        fact key;
        std::uint32_t begin = 0;
        std::uint32_t count = 0; // 0: unused
    };

    std::size_t home(const fact& f) const;
    bucket& find(const fact& f);

    std::vector<bucket> buckets_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::vector<std::uint32_t> positions_;
};

} // namespace orlun
