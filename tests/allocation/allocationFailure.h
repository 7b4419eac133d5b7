#pragma once
// Makes one allocation of this program fail on purpose: its operator new
// raises std::bad_alloc for the allocation chosen, as when memory runs out.

#include <cstddef>

namespace allocationFailure {

// The allocation after `allocations` more succeed fails; only that one.
void failAfter(std::size_t allocations);
// No allocation fails from now on.
void disarm();
// Whether the chosen allocation has failed since failAfter.
bool failed();

} // namespace allocationFailure
