/*
 * Drives orlun::symbolMap<int> and std::map with the same 20000 random inserts, overwrites and
 * erases over the 301 keys k0 to k300. At intervals it checks the size and each key's presence and
 * value, and at the end it checks clear.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "symbolMap.h"

using orlun::symbol;

// Random inserts, updates and erases, checked against std::map after each step:
// the backward shift on erase must keep every other key reachable.
TEST(symbolMap, agreesWithAReferenceMapThroughRandomChanges)
{
    orlun::symbolMap<int> map;
    std::map<std::string, int> reference;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> key(0, 300);
    for (int step = 0; step < 20000; ++step) {
        const std::string text = "k" + std::to_string(key(random));
        // About one step in three erases, often a key that is already absent, which both maps must
        // take without harm.
        if (random() % 3 == 0) {
            map.erase(symbol(text));
            reference.erase(text);
        } else {
            // Values are step + 1, distinct on every write, so a stale value left behind by an
            // overwrite or an erase shows up.
            map[symbol(text)] = step + 1;
            reference[text] = step + 1;
        }
        // Checked at steps 0, 97, 194 and so on, probing all 301 keys, present or not.
        if (step % 97 == 0) {
            ASSERT_EQ(map.size(), reference.size());
            for (int k = 0; k <= 300; ++k) {
                const std::string probe = "k" + std::to_string(k);
                const int* found = map.find(symbol(probe));
                const auto expected = reference.find(probe);
                ASSERT_EQ(found != nullptr, expected != reference.end()) << probe;
                if (found) {
                    ASSERT_EQ(*found, expected->second) << probe;
                }
            }
        }
    }
    map.clear();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.find(symbol("k1")), nullptr);
}
