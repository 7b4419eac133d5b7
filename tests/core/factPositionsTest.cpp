/*
 * Checks factPositions against a brute-force scan. For random slot lists of several sizes, the
 * positions the index gives for each fact must match, in the same order, every index where a
 * linear pass finds that fact. A fact that appears in no slot must give an empty result.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "factPositions.h"

using namespace orlun;

namespace {

std::vector<std::uint32_t> scan(const std::vector<slot>& slots, const fact& f)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].getFact() == f)
            out.push_back(i);
    return out;
}

std::vector<std::uint32_t> looked(const factPositions& index, const fact& f)
{
    const auto found = index.of(f);
    return {found.begin(), found.end()};
}

} // namespace

TEST(factPositions, givesEverySlotOfAFactInSlotOrder)
{
    // The fixed seed makes each run draw the same slots, so a failure repeats.
    std::mt19937 random(3);
    std::vector<fact> vocabulary{fact("", ""), fact("", "x"), fact("x", "")};
    for (int n = 0; n < 6; ++n)
        for (int v = 0; v < 6; ++v)
            vocabulary.emplace_back(symbol("n" + std::to_string(n)), symbol("v" + std::to_string(v)));
    std::uniform_int_distribution<std::size_t> pick(0, vocabulary.size() - 1);
    // Sizes 0 and 1 cover an index with no slots and an index with a single slot.
    for (std::size_t size : {0u, 1u, 2u, 7u, 20u, 64u, 200u}) {
        std::vector<slot> slots;
        for (std::size_t i = 0; i < size; ++i)
            slots.emplace_back(vocabulary[pick(random)], 0.5, slot_type::native);
        const factPositions index(slots);
        for (const auto& f : vocabulary)
            EXPECT_EQ(looked(index, f), scan(slots, f)) << size << " " << f.name().str() << "=" << f.value().str();
        EXPECT_TRUE(index.of(fact("n0", "absent")).empty());
    }
}
