/*
 * Runs a tagging pass over whatever data access layer the engine holds. Each object's slots are
 * matched against every rule, and each match is recorded with the rule's relevance weighted by the
 * matcher's value. When asked, every recorded match is then written back as a derived slot on its
 * object.
 */
#include "engine.h"

#include "engine_process.h"
#include "stdioStream.h"

namespace orlun {

engine::engine(std::shared_ptr<data_accessLayer> dal)
{
    if (dal)
        dal_ = std::move(dal);
}

std::shared_ptr<engine> engine::create()
{
    return std::make_shared<engine>();
}

std::shared_ptr<engine> engine::create(std::shared_ptr<data_accessLayer> dal)
{
    return std::make_shared<engine>(std::move(dal));
}

bool engine::checkSetDAL() const
{
    return dal_.isSet();
}

std::shared_ptr<data_accessLayer> engine::getDAL() const
{
    return dal_.get();
}

void engine::tagging(bool storeTags)
{
    // Read before anything is written: an engine without a DAL raises here.
    const std::shared_ptr<data_accessLayer> dal = dal_.get();
    // The visitor always returns true, so every frame is matched.
    dal->loop_frame([&](symbol objectID, const std::vector<slot>& slots) {
        matchObject(*dal, objectID, slots);
        return true;
    });
    // storeMatches walks every match held, not just this pass's. Matches left from an earlier pass
    // are stored again unless they were deleted first.
    if (storeTags)
        storeMatches(*dal);
}

void engine::matchObject(data_accessLayer& dal, symbol objectID, const std::vector<slot>& slots)
{
    stdio::writef("Matching object: %\n", objectID);
    // One engine_process is built per object from its slots and reused for every rule.
    const engine_process process = engine_process::over(slots);
    dal.loop_rule([&](symbol ruleName, symbol domain, symbol tag, const std::string&,
                      const std::vector<condition>& conditions, double relevance, mode_type mode) {
        if (const auto value = process.matchRule(objectID, ruleName, conditions, mode)) {
            stdio::writef("Store match ObjectID: % Domain: % Tag: % RuleName: %\n", objectID, domain, tag, ruleName);
            // A rule of relevance 0.8 whose match value is 0.5 is recorded with 0.4.
            const double weightedRelevanceFactor = relevance * *value;
            dal.add_match(objectID, domain, tag, ruleName, weightedRelevanceFactor);
        }
        return true;
    });
}

void engine::storeMatches(data_accessLayer& dal)
{
    dal.loop_match([&](symbol objectID, symbol domain, symbol tag, symbol ruleName, double weightedRelevanceFactor) {
        bool stored = false;
        // Whatever one store raises is reported and the pass goes on.
        try {
            // The derived slot's fact is built from the match's domain and tag and carries the
            // weighted factor.
            stored = dal.add_derived_fact(objectID, slot(fact(domain, tag), weightedRelevanceFactor, slot_type::derived));
        } catch (...) {
            stdio::writef(
                "ERROR: Match of Rule % as new tag (Name: % Value: %, CF: %) could NOT be stored on % as a native tag with same Name and Value already exists.\n",
                ruleName, domain, tag, weightedRelevanceFactor, objectID);
            return true;
        }
        // false means no frame carries objectID, and such a match is skipped without a message.
        if (stored)
            stdio::writef("Match of Rule % as new tag (Name: % Value: %, CF: %) stored on %.\n", ruleName, domain, tag,
                          weightedRelevanceFactor, objectID);
        return true;
    });
}

} // namespace orlun
