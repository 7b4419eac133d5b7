#pragma once
// Helpers of the tests of a tagging run and of its dialog: the example
// knowledge base they run on and the lines and slots they read back.

#include <string>
#include <vector>

#include "data_accessLayer.h"
#include "textForm.h"

namespace taggingTesting {

// One object with a native slot and a hand-entered derived one, a rule on
// each, and a match kept from an earlier run.
inline void fillExample(orlun::data_accessLayer& dal)
{
    using namespace orlun;
    dal.append_frame("apple1", {slot(fact("colour", "red"), 0.9, slot_type::native),
                                slot(fact("ripe", "yes"), 1.0, slot_type::derived)});
    dal.add_rule("redRule", rule_body("fruit", "apple", "red ones", {condition(fact("colour", "red"), 0.5, 1.0)}, 0.5,
                                      mode_type::and_mode));
    dal.add_rule("ripeRule", rule_body("state", "ready", "", {condition(fact("ripe", "yes"), 0.5, 1.0)}, 1.0,
                                       mode_type::and_mode));
    dal.add_match("apple1", "fruit", "old", "oldRule", 0.25);
}

// A line of the tagging pass or of its condition matching.
inline bool isPassLine(const std::string& line)
{
    for (const char* prefix : {"Matching object: ", "Matching rule: ", "Store match ", "No match ", "Match of Rule ",
                               "ERROR: Match of Rule ", "Try Condition ", "Fact with CF ", "Threshold passed",
                               "Running AND mode.", "Running OR mode.", "AW: "})
        if (line.starts_with(prefix))
            return true;
    return false;
}

// The derived slots of every object in storage order, as "name=value:cf".
inline std::string derivedSlots(const orlun::data_accessLayer& dal)
{
    std::string out;
    dal.loop_frame([&](orlun::symbol, const std::vector<orlun::slot>& slots) {
        for (const orlun::slot& s : slots)
            if (s.type() == orlun::slot_type::derived)
                out += (out.empty() ? "" : " ") + s.name().str() + "=" + s.value().str() + ":" +
                       orlun::textForm::real(s.cf());
        return true;
    });
    return out;
}

inline std::string dumpLine(const char* object, const char* domain, const char* tag, const char* rule,
                            const char* factor)
{
    return std::string("ObjectID: ") + object + ", Domain: " + domain + ", Tag: " + tag + ", RuleName: " + rule +
           ", WeightedRelevanceFactor: " + factor;
}

// The dump lines of the example's matches: the kept one and the two of a pass.
inline const std::string oldMatch = dumpLine("apple1", "fruit", "old", "oldRule", "0.25");
inline const std::string redMatch = dumpLine("apple1", "fruit", "apple", "redRule", "0.45");
inline const std::string ripeMatch = dumpLine("apple1", "state", "ready", "ripeRule", "1.0");

} // namespace taggingTesting
