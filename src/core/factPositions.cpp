#include "factPositions.h"

namespace orlun {

factPositions::factPositions(std::span<const slot> slots) : positions_(slots.size())
{
    const std::size_t size = std::max<std::size_t>(2, std::bit_ceil(2 * slots.size()));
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

factPositions::bucket& factPositions::find(const fact& f)
{
    for (std::size_t i = home(f);; i = (i + 1) & mask_) {
        bucket& b = buckets_[i];
        if (b.count == 0 || b.key == f)
            return b;
    }
}

} // namespace orlun
