#pragma once
// The records of one fact file, each kind in the order the file gives them,
// held apart from any knowledge base until the whole file has been read.

#include <utility>
#include <vector>

#include "matchRecord.h"
#include "shared_domain.h"

namespace orlun {

struct factFileContent {
    std::vector<std::pair<symbol, std::vector<slot>>> frames;
    std::vector<std::pair<symbol, rule_body>> rules;
    std::vector<matchRecord> matches;
};

} // namespace orlun
