// Memory that runs out while a hash table grows, at every size up to tens of
// thousands of entries: a table that a failed growth left half rehashed would
// lose entries, or read past its memory, from then on.

#include <gtest/gtest.h>

#include <deque>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "allocationFailure.h"
#include "keyedSequence.h"
#include "symbol.h"

using namespace orlun;

namespace {

// Runs `insert` with its allocations failing one at a time until it goes
// through; after the k-th (from 0) has failed, unchanged(k) checks that it
// changed nothing.
template <class Insert, class Check>
void failingInTurn(Insert insert, Check unchanged)
{
    for (std::size_t k = 0;; ++k) {
        allocationFailure::failAfter(k);
        try {
            insert();
        } catch (const std::bad_alloc&) {
            allocationFailure::disarm();
            ASSERT_TRUE(allocationFailure::failed()) << "memory ran out for real";
            unchanged(k);
            if (::testing::Test::HasFailure())
                return;
            continue;
        }
        allocationFailure::disarm();
        ASSERT_FALSE(allocationFailure::failed()) << "a failed allocation went unnoticed";
        return;
    }
}

} // namespace

// Each text kept, then a reading that fails after making two more, whose
// dropping leaves gaps in the table: it grows past them as well as into room
// never used.
TEST(growingTable, theSymbolTableLosesNoTextWhenItsGrowthFails)
{
    constexpr std::size_t steps = 30000; // enough to outgrow a table of 32767 slots
    // Made before any allocation fails; short, so that interning them takes
    // no memory for the text itself.
    std::vector<std::string> keptTexts, droppedTexts;
    for (std::size_t i = 0; i < steps; ++i) {
        keptTexts.push_back("grown " + std::to_string(i));
        droppedTexts.push_back("dropped " + std::to_string(i) + "a");
        droppedTexts.push_back("dropped " + std::to_string(i) + "b");
    }
    // The texts interned now, kept ones first, with their hashes and symbols.
    std::vector<std::string_view> texts;
    std::vector<std::size_t> hashes;
    std::vector<symbol> held, found(steps + 2);
    texts.reserve(steps + 2);
    hashes.reserve(steps + 2);
    held.reserve(steps + 2);

    const std::size_t before = symbol::count();
    const auto everyTextFound = [&] {
        const std::size_t n = held.size();
        ASSERT_EQ(symbol::count(), before + n);
        symbol::make(std::span(texts).first(n), std::span(hashes).first(n), std::span(found).first(n));
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(found[i], held[i]) << "\"" << texts[i] << "\" lost among " << n;
        ASSERT_EQ(symbol::count(), before + n) << "a text interned twice";
    };
    const auto intern = [&](std::string_view text) {
        const std::size_t hash = symbol::hashOf(text);
        symbol made;
        failingInTurn([&] { made = symbol(text, hash); }, [&](std::size_t) { everyTextFound(); });
        texts.push_back(text);
        hashes.push_back(hash);
        held.push_back(made);
    };

    for (std::size_t i = 0; i < steps; ++i) {
        intern(keptTexts[i]);
        {
            symbol::provisional reading;
            intern(droppedTexts[2 * i]);
            intern(droppedTexts[2 * i + 1]);
        }
        texts.resize(texts.size() - 2);
        hashes.resize(hashes.size() - 2);
        held.resize(held.size() - 2);
        ASSERT_EQ(symbol::count(), before + held.size());
        if (HasFailure())
            return;
    }
    everyTextFound();
}

// Two keys in, the oldest out, over and over: the index grows to tens of
// thousands of keys with gaps left by those taken out.
TEST(growingTable, aKeyedIndexLosesNoKeyWhenItsGrowthFails)
{
    constexpr int steps = 30000; // enough to outgrow a table of 32767 slots
    std::vector<symbol> keys;
    for (int i = 0; i < 2 * steps; ++i)
        keys.emplace_back("key " + std::to_string(i));
    keyedSequence<int> records;
    std::deque<int> present; // in storage order; each record's data is its key's number
    int next = 0;

    const auto everyKeyFound = [&] {
        ASSERT_EQ(records.size(), present.size());
        for (int k : present) {
            const auto* r = records.firstWithKey(keys[k]);
            ASSERT_TRUE(r && r->data == k) << "key " << k << " lost among " << present.size();
        }
        auto expected = present.begin();
        records.forEach([&](const auto& r) {
            EXPECT_EQ(r.data, *expected++);
            return true;
        });
    };
    const auto unchanged = [&](std::size_t failed) {
        ASSERT_EQ(records.size(), present.size());
        ASSERT_EQ(records.firstWithKey(keys[next]), nullptr);
        // The record itself is made before the index is touched.
        if (failed > 0)
            everyKeyFound();
    };

    for (int i = 0; i < steps; ++i) {
        for (int twice = 0; twice < 2; ++twice, ++next) {
            failingInTurn([&] { records.pushBack(keys[next], next); }, unchanged);
            present.push_back(next);
        }
        records.erase(records.firstWithKey(keys[present.front()]));
        present.pop_front();
        if (HasFailure())
            return;
    }
    everyKeyFound();
}
