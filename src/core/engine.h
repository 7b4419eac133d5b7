#pragma once
// The tagging engine: holds the data access layer of the open knowledge base
// and runs tagging passes over it.

#include <memory>

#include "data_accessLayer.h"
#include "unset.h"

namespace orlun {

class engine {
public:
    engine() = default;
    // A null DAL leaves the engine without one, as engine() does.
    explicit engine(std::shared_ptr<data_accessLayer> dal);
    static std::shared_ptr<engine> create();
    static std::shared_ptr<engine> create(std::shared_ptr<data_accessLayer> dal);

    // Matches every rule against every object and records the matches; with
    // storeTags, then stores every match held as a derived slot on its object.
    void tagging(bool storeTags);
    bool checkSetDAL() const;
    std::shared_ptr<data_accessLayer> getDAL() const;

private:
    static void matchObject(data_accessLayer& dal, symbol objectID, const std::vector<slot>& slots);
    static void storeMatches(data_accessLayer& dal);

    unset<std::shared_ptr<data_accessLayer>> dal_;
};

} // namespace orlun
