#include "engine_process.h"

#include "stdioStream.h"

namespace orlun {

engine_process::engine_process(std::vector<slot> owned, std::span<const slot> frameSlots)
    : owned_(std::move(owned)), frame_slots_(owned_.empty() ? frameSlots : std::span<const slot>(owned_)),
      slotsByFact_(frame_slots_)
{
}

engine_process::engine_process(std::vector<slot> frameSlots) : engine_process(std::move(frameSlots), {}) {}

engine_process engine_process::over(std::span<const slot> frameSlots)
{
    return engine_process({}, frameSlots);
}

// A run writes these lines millions of times, so lines that always come
// together go out as one write; the text is the same as line by line.

bool engine_process::matchSlot(const condition& c, valueVisitor visit) const
{
    stdio::writef("Try Condition % Threshold % Weight %\n", c.getFact(), c.threshold(), c.weight());
    for (const std::uint32_t position : slotsByFact_.of(c.getFact())) {
        const double cf = frame_slots_[position].cf();
        // False when either side is NaN, so such a slot passes.
        if (c.threshold() > cf) {
            stdio::writef("Fact with CF % matched\n", cf);
            continue;
        }
        stdio::writef("Fact with CF % matched\nThreshold passed\n", cf);
        const double wcf = cf * c.weight();
        if (!visit(wcf))
            return false;
    }
    return true;
}

bool engine_process::matchConditions(std::span<const condition> conditions, mode_type mode,
                                     valueVisitor visit) const
{
    if (mode == mode_type::and_mode) {
        stdio::writef("Running AND mode.\n");
        return matchConditionsAnd(conditions, visit);
    }
    stdio::writef("Running OR mode.\n");
    return matchConditionsOr(conditions, visit);
}

bool engine_process::matchConditionsAnd(std::span<const condition> conditions, valueVisitor visit) const
{
    if (conditions.empty())
        return true;
    if (conditions.size() == 1)
        return matchSlot(conditions.front(), visit);
    // Every meeting slot of the first condition tries the rest again, lines and all.
    const auto rest = conditions.subspan(1);
    return matchSlot(conditions.front(), [&](double wcf) {
        return matchConditionsAnd(rest, [&](double aw) {
            stdio::writef("AW: %, WCF: %\n", aw, wcf);
            const double sum = aw + wcf;
            return visit(sum);
        });
    });
}

bool engine_process::matchConditionsOr(std::span<const condition> conditions, valueVisitor visit) const
{
    if (conditions.empty())
        return true;
    const orSum sum = matchConditionsOrFrom(conditions, false);
    return !sum.anyMet || visit(sum.value);
}

// Each condition counts with its first meeting slot or with 0.0; the sum is
// built on the way back, from the last condition to the first, as AND mode does.
engine_process::orSum engine_process::matchConditionsOrFrom(std::span<const condition> conditions,
                                                            bool metBefore) const
{
    double wcf = 0.0;
    bool met = false;
    matchSlot(conditions.front(), [&](double value) {
        wcf = value;
        met = true;
        return false;
    });
    if (conditions.size() == 1)
        return {wcf, metBefore || met};
    const orSum rest = matchConditionsOrFrom(conditions.subspan(1), metBefore || met);
    if (!rest.anyMet)
        return rest;
    stdio::writef("AW: %, WCF: %\n", rest.value, wcf);
    const double sum = rest.value + wcf;
    return {sum, true};
}

// The first value of matchConditionsAnd, with its lines, walked without
// call-backs: one walk per condition, each resumed where it stopped when a
// later condition finds no slot. For the tagging run (rule given), the rule
// line goes out with the first condition's, and the run's "No match" line with
// the last line of a rule that is sure to fail.
engine_process::andOutcome engine_process::firstAndValue(std::span<const condition> conditions,
                                                         std::span<const std::uint32_t> firstPositions,
                                                         const ruleOfRun* rule, double& value) const
{
    struct walk {
        const std::uint32_t* next; // the positions of the slots left to try
        const std::uint32_t* end;
        double wcf;
        bool earlierDone; // whether the walks of all earlier conditions are done
    };
    constexpr std::size_t kept = 8;
    walk onStack[kept];
    std::vector<walk> onHeap;
    walk* walks = onStack;
    if (conditions.size() > kept) {
        onHeap.resize(conditions.size());
        walks = onHeap.data();
    }
    auto start = [&](std::size_t k, std::span<const std::uint32_t> positions, bool earlierDone) {
        walks[k] = {positions.data(), positions.data() + positions.size(), 0.0, earlierDone};
    };
    const condition& first = conditions.front();
    if (rule)
        stdio::writef("Matching rule: %\nRunning AND mode.\nTry Condition % Threshold % Weight %\n", rule->ruleName,
                      first.getFact(), first.threshold(), first.weight());
    else
        stdio::writef("Try Condition % Threshold % Weight %\n", first.getFact(), first.threshold(), first.weight());
    start(0, firstPositions, true);
    std::size_t k = 0;
    for (;;) {
        const condition& c = conditions[k];
        walk& w = walks[k];
        const bool last = k + 1 == conditions.size();
        bool met = false;
        while (w.next != w.end) {
            const double cf = frame_slots_[*w.next++].cf();
            // With this walk and all earlier ones done, only this slot's lines
            // can come before the rule fails.
            const bool finalSlot = rule && w.next == w.end && w.earlierDone;
            // False when either side is NaN, so such a slot passes.
            if (c.threshold() > cf) {
                if (finalSlot) {
                    stdio::writef("Fact with CF % matched\nNo match ObjectID: % RuleName: %\n", cf, rule->objectID,
                                  rule->ruleName);
                    return andOutcome::unmetWritten;
                }
                stdio::writef("Fact with CF % matched\n", cf);
                continue;
            }
            w.wcf = cf * c.weight();
            met = true;
            if (last) {
                stdio::writef("Fact with CF % matched\nThreshold passed\n", cf);
                break;
            }
            const condition& next = conditions[k + 1];
            const std::span<const std::uint32_t> nextPositions = slotsByFact_.of(next.getFact());
            if (finalSlot && nextPositions.empty()) {
                stdio::writef("Fact with CF % matched\nThreshold passed\nTry Condition % Threshold % Weight %\n"
                              "No match ObjectID: % RuleName: %\n",
                              cf, next.getFact(), next.threshold(), next.weight(), rule->objectID, rule->ruleName);
                return andOutcome::unmetWritten;
            }
            stdio::writef("Fact with CF % matched\nThreshold passed\nTry Condition % Threshold % Weight %\n", cf,
                          next.getFact(), next.threshold(), next.weight());
            start(k + 1, nextPositions, w.earlierDone && w.next == w.end);
            break;
        }
        if (!met) {
            if (k == 0)
                return andOutcome::unmet;
            --k;
            continue;
        }
        if (!last) {
            ++k;
            continue;
        }
        double sum = walks[k].wcf;
        for (std::size_t j = k; j-- > 0;) {
            stdio::writef("AW: %, WCF: %\n", sum, walks[j].wcf);
            sum = sum + walks[j].wcf;
        }
        value = sum;
        return andOutcome::met;
    }
}

std::optional<double> engine_process::firstMatchValue(std::span<const condition> conditions, mode_type mode) const
{
    if (mode == mode_type::and_mode) {
        stdio::writef("Running AND mode.\n");
        double value;
        if (conditions.empty() ||
            firstAndValue(conditions, slotsByFact_.of(conditions.front().getFact()), nullptr, value) != andOutcome::met)
            return std::nullopt;
        return value;
    }
    std::optional<double> first;
    matchConditions(conditions, mode, [&](double value) {
        first = value;
        return false;
    });
    return first;
}

std::optional<double> engine_process::matchRule(symbol objectID, symbol ruleName, std::span<const condition> conditions,
                                                mode_type mode) const
{
    if (mode == mode_type::and_mode && !conditions.empty()) {
        const condition& first = conditions.front();
        // Most rules end here: no slot has the first condition's fact.
        const std::span<const std::uint32_t> firstPositions = slotsByFact_.of(first.getFact());
        if (firstPositions.empty()) {
            stdio::writef("Matching rule: %\nRunning AND mode.\nTry Condition % Threshold % Weight %\n"
                          "No match ObjectID: % RuleName: %\n",
                          ruleName, first.getFact(), first.threshold(), first.weight(), objectID, ruleName);
            return std::nullopt;
        }
        double value;
        const ruleOfRun rule{objectID, ruleName};
        switch (firstAndValue(conditions, firstPositions, &rule, value)) {
        case andOutcome::met: return value;
        case andOutcome::unmetWritten: return std::nullopt;
        case andOutcome::unmet: break;
        }
    } else {
        stdio::writef("Matching rule: %\n", ruleName);
        if (const std::optional<double> value = firstMatchValue(conditions, mode))
            return value;
    }
    stdio::writef("No match ObjectID: % RuleName: %\n", objectID, ruleName);
    return std::nullopt;
}

} // namespace orlun
