#pragma once
// Matches the conditions of one rule after another against the slots of one
// object, in AND or OR mode, writing a trace line for every step.

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "functionRef.h"
#include "shared_domain.h"

namespace orlun {

class engine_process {
public:
    // Receives each value in turn and returns whether to go on with the next.
    using valueVisitor = functionRef<bool(double)>;

    explicit engine_process(std::vector<slot> frameSlots);

    // Each enumerator returns false when its visitor stopped it, true when it
    // ran out of values.
    bool matchSlot(const condition& c, valueVisitor visit) const;
    bool matchConditions(std::span<const condition> conditions, mode_type mode, valueVisitor visit) const;
    bool matchConditionsAnd(std::span<const condition> conditions, valueVisitor visit) const;
    bool matchConditionsOr(std::span<const condition> conditions, valueVisitor visit) const;

    // The first value of matchConditions; nothing further is tried or written.
    std::optional<double> firstMatchValue(std::span<const condition> conditions, mode_type mode) const;

    const std::vector<slot>& frame_slots() const { return frame_slots_; }

private:
    struct orSum {
        double value;
        bool anyMet;
    };
    orSum matchConditionsOrFrom(std::span<const condition> conditions, bool metBefore) const;

    struct factHash {
        std::size_t operator()(const fact& f) const noexcept
        {
            std::size_t h = f.name().hash();
            return h ^ (f.value().hash() + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
        }
    };
    // Where the slots carrying one fact stand in slotPositions_, in slot order.
    struct positionRange {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    std::vector<slot> frame_slots_;
    // Only the slots with a condition's name and value can meet it, so the walk
    // visits just those; resuming a walk is stepping to the next position.
    std::vector<std::uint32_t> slotPositions_;
    std::unordered_map<fact, positionRange, factHash> slotsByFact_;
};

} // namespace orlun
