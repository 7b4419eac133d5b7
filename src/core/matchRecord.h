#pragma once
// One match recorded by a tagging run.

#include "symbol.h"

namespace orlun {

struct matchRecord {
    symbol objectID;
    symbol domain;
    symbol tag;
    symbol ruleName;
    double weightedRelevanceFactor = 0.0;
};

} // namespace orlun
