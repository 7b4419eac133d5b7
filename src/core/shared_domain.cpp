/*
 * Compares the shared value types field by field, with reals compared by bit pattern, and
 * implements the store's slot comparison and native-slot filter.
 */
#include "shared_domain.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "error.h"

namespace orlun {

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool identical(const slot& a, const slot& b)
{
    return a.getFact() == b.getFact() && sameBits(a.cf(), b.cf()) && a.type() == b.type();
}

bool identical(const condition& a, const condition& b)
{
    return a.getFact() == b.getFact() && sameBits(a.threshold(), b.threshold()) && sameBits(a.weight(), b.weight());
}

bool identical(const rule_body& a, const rule_body& b)
{
    // Conditions are compared pairwise in order, so the same conditions in another order, or a
    // different count, make the bodies differ.
    return a.domain() == b.domain() && a.tag() == b.tag() && a.description() == b.description() &&
           sameBits(a.relevance(), b.relevance()) && a.mode() == b.mode() &&
           std::ranges::equal(a.conditions(), b.conditions(),
                              [](const condition& x, const condition& y) { return identical(x, y); });
}

compareResult shared_domain::compare_slot(const slot& first, const slot& second)
{
    // Any difference in fact gives greater, never less, so the result only tells equal from
    // different. The cf is not compared: slots with the same fact and kind but cf 0.2 and 0.9 are
    // equal.
    if (first.getFact() != second.getFact())
        return compareResult::greater;
    if (first.type() == second.type())
        return compareResult::equal;
    throw error(nativeExistsMessage, "shared_domain", "compare_slot");
}

bool shared_domain::filter_native_slot(const slot& s)
{
    return s.type() == slot_type::native;
}

} // namespace orlun
