/*
 * Tests of shared_domain's slot checks. compare_slot is given pairs that differ in certainty,
 * value, name case or name and kind, and must raise an error when a native and a derived slot
 * share a name and value. filter_native_slot must go by kind alone, and identical must compare
 * certainty bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "error.h"
#include "shared_domain.h"

using namespace orlun;

namespace {
slot mk(const char* n, const char* v, double cf, slot_type t) { return slot(fact(n, v), cf, t); }
// N and D shorten the two slot kinds for the tables below.
constexpr auto N = slot_type::native;
constexpr auto D = slot_type::derived;
} // namespace

TEST(compare_slot, outcomes)
{
    struct row { slot held, stored; compareResult expected; };
    const row rows[] = {
        {mk("color", "red", 0.2, D), mk("color", "red", 0.9, D), compareResult::equal},
        {mk("color", "red", 0.2, N), mk("color", "red", 0.9, N), compareResult::equal},
        {mk("color", "red", 1, D), mk("color", "blue", 1, D), compareResult::greater},
        {mk("Color", "red", 1, D), mk("color", "red", 1, D), compareResult::greater},
        {mk("color", "red", 1, N), mk("colour", "red", 1, D), compareResult::greater},
    };
    // Each row is checked both ways round, so the result must not depend on order: "greater" only
    // marks a mismatch, not which side is larger.
    for (const auto& r : rows) {
        EXPECT_EQ(shared_domain::compare_slot(r.held, r.stored), r.expected);
        EXPECT_EQ(shared_domain::compare_slot(r.stored, r.held), r.expected);
    }
}

TEST(compare_slot, nativeAgainstDerivedRaisesWhicheverComesFirst)
{
    const slot native = mk("a", "b", 1.0, N);
    const slot derived = mk("a", "b", 0.5, D);
    // The clash is raised for either order, even though the certainties differ.
    for (auto [first, second] : {std::pair{native, derived}, std::pair{derived, native}}) {
        try {
            shared_domain::compare_slot(first, second);
            FAIL() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.userMessage(), "Native fact already exists. Cannot create derived fact of same name and value.");
            EXPECT_EQ(e.className(), "shared_domain");
            EXPECT_EQ(e.operation(), "compare_slot");
        }
    }
}

TEST(filter_native_slot, looksOnlyAtTheKind)
{
    EXPECT_FALSE(shared_domain::filter_native_slot(mk("a", "b", 1.0, D)));
    EXPECT_TRUE(shared_domain::filter_native_slot(mk("a", "b", 0.0, N)));
    // An empty name and value and a NaN certainty still count as native, because only the kind is
    // looked at.
    EXPECT_TRUE(shared_domain::filter_native_slot(mk("", "", std::nan(""), N)));
}

TEST(identical, comparesRealsBitForBit)
{
    EXPECT_TRUE(identical(mk("a", "b", std::nan(""), N), mk("a", "b", std::nan(""), N)));
    // 0.0 and -0.0 compare equal with == but differ here, while the NaNs above compare unequal
    // with == yet are identical: certainty is matched by its bits.
    EXPECT_FALSE(identical(mk("a", "b", 0.0, N), mk("a", "b", -0.0, N)));
    EXPECT_FALSE(identical(mk("a", "b", 1.0, N), mk("a", "b", 1.0, D)));
}
