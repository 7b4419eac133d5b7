#include "engine_process.h"

#include "stdioStream.h"

namespace orlun {

engine_process::engine_process(std::vector<slot> frameSlots)
    : frame_slots_(std::move(frameSlots)), slotsByFact_(frame_slots_)
{
}

bool engine_process::matchSlot(const condition& c, valueVisitor visit) const
{
    stdio::writef("Try Condition % Threshold % Weight %\n", c.getFact(), c.threshold(), c.weight());
    for (const std::uint32_t position : slotsByFact_.of(c.getFact())) {
        const double cf = frame_slots_[position].cf();
        stdio::writef("Fact with CF % matched\n", cf);
        // False when either side is NaN, so such a slot passes.
        if (c.threshold() > cf)
            continue;
        stdio::writef("Threshold passed\n");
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

std::optional<double> engine_process::firstMatchValue(std::span<const condition> conditions, mode_type mode) const
{
    std::optional<double> first;
    matchConditions(conditions, mode, [&](double value) {
        first = value;
        return false;
    });
    return first;
}

} // namespace orlun
