/*
 * Carries out one tagging run against the engine's data access layer: the deletions that were
 * chosen come first, then the engine's pass, then each stored match is written to the output
 * stream.
 */
#include "taggingRun.h"

#include "engine.h"
#include "stdioStream.h"

namespace orlun {

taggingRun::taggingRun(std::shared_ptr<engine> theEngine) : engine_(std::move(theEngine)) {}

void taggingRun::run(const options& chosen) const
{
    const std::shared_ptr<data_accessLayer> dal = engine_->getDAL();
    // When chosen, the deletions come before the pass, so the listing afterwards holds no matches
    // of an earlier run.
    if (chosen.clearMatches) {
        stdio::write("Clearing previous matches.\n");
        dal->delete_matches();
    }
    // Only announced here: the pass itself stores the tags.
    if (chosen.storeTags)
        stdio::write("Stroring tags as new facts.\n");
    if (chosen.clearFacts) {
        stdio::write("Clearing derived facts.\n");
        dal->delete_derived_facts();
    }
    stdio::write("Start tagging.\n");
    engine_->tagging(chosen.storeTags);
    stdio::write("Dumping result to console.\n");
    dal->loop_match([](symbol objectID, symbol domain, symbol tag, symbol ruleName, double weightedRelevanceFactor) {
        stdio::writef("ObjectID: %, Domain: %, Tag: %, RuleName: %, WeightedRelevanceFactor: %\n", objectID, domain,
                      tag, ruleName, weightedRelevanceFactor);
        return true;
    });
}

} // namespace orlun
