#pragma once
// One tagging run as Tools > Tagging starts it: the clearing the user asked
// for, the engine's pass, then every match held listed to the output stream.

#include <memory>

namespace orlun {

class engine;

class taggingRun {
public:
    struct options {
        bool clearMatches = true;
        bool storeTags = false;
        bool clearFacts = false;
    };

    explicit taggingRun(std::shared_ptr<engine> theEngine);

    // The steps keep their order whatever the options are; an error leaves
    // what was done before it done.
    void run(const options& chosen) const;

private:
    std::shared_ptr<engine> engine_;
};

} // namespace orlun
