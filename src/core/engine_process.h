#pragma once
// Matches the conditions of one rule after another against the slots of one
// object, in AND or OR mode, writing a trace line for every step.

#include <optional>
#include <span>
#include <vector>

#include "factPositions.h"
#include "functionRef.h"
#include "shared_domain.h"

namespace orlun {

class engine_process {
public:
    // Receives each value in turn and returns whether to go on with the next.
    using valueVisitor = functionRef<bool(double)>;

    explicit engine_process(std::vector<slot> frameSlots);
    // Over slots held by the caller, which must outlive this process and stay
    // unchanged: a tagging pass matches each object in place.
    static engine_process over(std::span<const slot> frameSlots);
    // Its view of the slots would not follow a copy.
    engine_process(const engine_process&) = delete;
    engine_process& operator=(const engine_process&) = delete;

    // Each enumerator returns false when its visitor stopped it, true when it
    // ran out of values.
    bool matchSlot(const condition& c, valueVisitor visit) const;
    bool matchConditions(std::span<const condition> conditions, mode_type mode, valueVisitor visit) const;
    bool matchConditionsAnd(std::span<const condition> conditions, valueVisitor visit) const;
    bool matchConditionsOr(std::span<const condition> conditions, valueVisitor visit) const;

    // The first value of matchConditions; nothing further is tried or written.
    std::optional<double> firstMatchValue(std::span<const condition> conditions, mode_type mode) const;
    // The tagging run's step for one rule: firstMatchValue between the run's
    // lines "Matching rule: %\n" and, when there is no value, "No match ObjectID: % RuleName: %\n".
    std::optional<double> matchRule(symbol objectID, symbol ruleName, std::span<const condition> conditions,
                                    mode_type mode) const;

    std::span<const slot> frame_slots() const { return frame_slots_; }

private:
    engine_process(std::vector<slot> owned, std::span<const slot> frameSlots);

    struct orSum {
        double value;
        bool anyMet;
    };
    orSum matchConditionsOrFrom(std::span<const condition> conditions, bool metBefore) const;
    // The first value of AND mode for a non-empty list of conditions, whose
    // first has firstPositions; rule is given when the tagging run asks.
    struct ruleOfRun {
        symbol objectID;
        symbol ruleName;
    };
    enum class andOutcome { met, unmet, unmetWritten /* with the run's "No match" line */ };
    andOutcome firstAndValue(std::span<const condition> conditions, std::span<const std::uint32_t> firstPositions,
                             const ruleOfRun* rule, double& value) const;

    std::vector<slot> owned_;
    std::span<const slot> frame_slots_;
    // Only the slots with a condition's name and value can meet it, so a walk
    // visits just those; resuming it is stepping to the next position.
    factPositions slotsByFact_;
};

} // namespace orlun
