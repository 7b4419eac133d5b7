#pragma once
// Where each fact stands in a list of slots: for a name and value, the
// positions of the slots carrying both, in slot order. Built once per object
// so that matching a condition looks only at the slots that can meet it.

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "shared_domain.h"

namespace orlun {

class factPositions {
public:
    explicit factPositions(std::span<const slot> slots);

    // Inline: a tagging pass asks this for every condition on every object.
    std::span<const std::uint32_t> of(const fact& f) const
    {
        for (std::size_t i = home(f);; i = (i + 1) & mask_) {
            const bucket& b = buckets_[i];
            if (b.key == f)
                return {positions_.data() + b.begin, b.count};
            if (b.count == 0)
                return {};
        }
    }

private:
    // Open addressing over a power-of-two table at most half full, of at least
    // two buckets: a lookup is one multiply and, as a rule, one probe. Symbols
    // are interned, so a fact is hashed and compared by the addresses of its texts.
    struct bucket {
        fact key;
        std::uint32_t begin = 0;
        std::uint32_t count = 0; // 0: unused
    };

    std::size_t home(const fact& f) const
    {
        const auto name = reinterpret_cast<std::uintptr_t>(&f.name().str());
        const auto value = reinterpret_cast<std::uintptr_t>(&f.value().str());
        const std::uint64_t h = (std::uint64_t(name) ^ std::rotl(std::uint64_t(value), 32)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> shift_);
    }
    bucket& find(const fact& f);

    std::vector<bucket> buckets_;
    std::size_t mask_ = 0;
    int shift_ = 63;
    std::vector<std::uint32_t> positions_;
};

} // namespace orlun
