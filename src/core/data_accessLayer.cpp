/*
 * Builds the two first-result helpers on the visitor enumerators, stopping each walk after one
 * result.
 */
#include "data_accessLayer.h"

namespace orlun {

std::optional<std::vector<slot>> data_accessLayer::firstFrame(symbol objectID) const
{
    std::optional<std::vector<slot>> result;
    // The visitor copies the first frame and returns false to stop; with no frame, result stays
    // empty.
    get_frame(objectID, [&](const std::vector<slot>& slots) {
        result = slots;
        return false;
    });
    return result;
}

std::optional<rule_body> data_accessLayer::firstRule(symbol ruleName) const
{
    std::optional<rule_body> result;
    get_rule(ruleName, [&](const rule_body& body) {
        result = body;
        return false;
    });
    return result;
}

} // namespace orlun
