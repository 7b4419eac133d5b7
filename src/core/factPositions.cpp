#include "factPositions.h"

#include <bit>

namespace orlun {

factPositions::factPositions(std::span<const slot> slots) : positions_(slots.size())
{
    if (slots.empty())
        return;
    const std::size_t size = std::bit_ceil(2 * slots.size());
    buckets_.resize(size);
    mask_ = size - 1;
    shift_ = 64 - std::countr_zero(size);

    // Count each fact's slots, give each fact its run of positions, then fill
    // the runs in slot order.
    for (const auto& s : slots) {
        bucket& b = find(s.getFact());
        b.key = s.getFact();
        ++b.count;
    }
    std::uint32_t next = 0;
    for (auto& b : buckets_) {
        b.begin = next;
        next += b.count;
    }
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        positions_[find(slots[i].getFact()).begin++] = i;
    for (auto& b : buckets_)
        b.begin -= b.count;
}

std::size_t factPositions::home(const fact& f) const
{
    const std::uint64_t h = std::uint64_t(f.name().hash()) * 0x9E3779B97F4A7C15ull ^
                            std::uint64_t(f.value().hash()) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> shift_);
}

factPositions::bucket& factPositions::find(const fact& f)
{
    for (std::size_t i = home(f);; i = (i + 1) & mask_) {
        bucket& b = buckets_[i];
        if (b.count == 0 || b.key == f)
            return b;
    }
}

std::span<const std::uint32_t> factPositions::of(const fact& f) const
{
    if (buckets_.empty())
        return {};
    for (std::size_t i = home(f);; i = (i + 1) & mask_) {
        const bucket& b = buckets_[i];
        if (b.count == 0)
            return {};
        if (b.key == f)
            return {positions_.data() + b.begin, b.count};
    }
}

} // namespace orlun
