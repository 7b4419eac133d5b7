/*
 * Tests that a tagging run over a small example knowledge base announces and carries out its steps
 * in one fixed order for each combination of its three options, and that it leaves the expected
 * derived slots. The store used here passes every call on to an in-memory fact file. For four of
 * those calls it also appends a bracketed marker to the same captured text the run writes to, so
 * markers and run messages interleave in call order. runLines then removes the per-object pass
 * lines, leaving only announcements, markers and dump lines to compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "captureSink.h"
#include "data_factFile.h"
#include "engine.h"
#include "error.h"
#include "taggingRun.h"
#include "taggingTesting.h"

using namespace orlun;

namespace {

// A knowledge base in memory that also notes, in the captured output, where
// the run clears, starts its pass and lists matches.
class notingStore final : public data_accessLayer {
public:
    // The store writes markers straight into the capture sink's text through this reference, so
    // that text must outlive the store.
    explicit notingStore(std::string& out) : out_(out) {}

    void openDatabase() override { kb_.openDatabase(); }
    void appendDatabase(const std::string& fileName) override { kb_.appendDatabase(fileName); }
    void append_frame(symbol objectID, std::vector<slot> slots) override { kb_.append_frame(objectID, slots); }
    void insert_frame(symbol objectID, std::vector<slot> slots) override { kb_.insert_frame(objectID, slots); }
    void get_frame(symbol objectID, const slotsVisitor& visit) const override { kb_.get_frame(objectID, visit); }
    bool add_derived_fact(symbol objectID, const slot& s) override { return kb_.add_derived_fact(objectID, s); }
    void add_rule(symbol ruleName, rule_body body) override { kb_.add_rule(ruleName, body); }
    void get_rule(symbol ruleName, const bodyVisitor& visit) const override { kb_.get_rule(ruleName, visit); }
    bool delete_frame(symbol objectID) override { return kb_.delete_frame(objectID); }
    void delete_matches() override
    {
        out_ += "[delete_matches]\n";
        kb_.delete_matches();
    }
    bool delete_rule(symbol ruleName) override { return kb_.delete_rule(ruleName); }
    void loop_frame(const frameVisitor& visit) const override
    {
        out_ += "[pass]\n";
        kb_.loop_frame(visit);
    }
    void loop_match(const matchVisitor& visit) const override
    {
        out_ += "[loop_match]\n";
        kb_.loop_match(visit);
    }
    void loop_rule(const ruleVisitor& visit) const override { kb_.loop_rule(visit); }
    void loop_rule(const ruleFieldsVisitor& visit) const override { kb_.loop_rule(visit); }
    void add_match(symbol objectID, symbol domain, symbol tag, symbol ruleName, double factor) override
    {
        kb_.add_match(objectID, domain, tag, ruleName, factor);
    }
    void delete_derived_facts() override
    {
        out_ += "[delete_derived_facts]\n";
        kb_.delete_derived_facts();
    }
    void save() override { kb_.save(); }
    void saveAs(const std::string& fileName) override { kb_.saveAs(fileName); }

private:
    data_factFile kb_{"never-saved.txt"};
    std::string& out_;
};

using taggingTesting::derivedSlots;
using taggingTesting::isPassLine;
using taggingTesting::oldMatch;
using taggingTesting::redMatch;
using taggingTesting::ripeMatch;

// Splits the captured text on newlines and keeps only the lines isPassLine rejects, so the
// expected lists do not depend on how many objects, rules and conditions the pass visits.
std::vector<std::string> runLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!isPassLine(line))
            lines.push_back(line);
    return lines;
}

// These announcement texts are compared verbatim against whole lines of the run's output.
const char* const clearing = "Clearing previous matches.";
const char* const storing = "Stroring tags as new facts.";
const char* const clearingFacts = "Clearing derived facts.";
const char* const start = "Start tagging.";
const char* const dumping = "Dumping result to console.";

struct taggingRunTest : ::testing::Test {
    orlunTest::capturedOutput out;
    std::shared_ptr<notingStore> kb;
    std::shared_ptr<engine> theEngine;

    // A fresh example knowledge base.
    void SetUp() override
    {
        // The store and the run share one text, so a marker lands exactly between the
        // announcements around the store call that made it.
        kb = std::make_shared<notingStore>(out.sink->text);
        theEngine = engine::create(kb);
        taggingTesting::fillExample(*kb);
        // Discards whatever building the engine and the example wrote, so each run's lines start
        // from empty.
        out.take();
    }
};

// One option choice and the exact lines it must print; braces give clearMatches, storeTags and
// clearFacts in that order.
struct runCase {
    taggingRun::options chosen;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(taggingRunTest, theStepsComeInOneOrderForEveryChoiceOfOptions)
{
    // All eight option combinations. Whatever the choice, clearing matches comes first, then the
    // storing announcement, then clearing facts, then the pass, then the dump. oldMatch is dumped
    // only when matches are kept. ripeMatch disappears once derived facts are cleared.
    const runCase cases[] = {
        {{true, false, false},
         {clearing, "[delete_matches]", start, "[pass]", dumping, "[loop_match]", redMatch, ripeMatch}},
        {{false, false, false}, {start, "[pass]", dumping, "[loop_match]", oldMatch, redMatch, ripeMatch}},
        // Storing is announced first and done by the pass, which lists the matches to store them.
        {{true, true, false},
         {clearing, "[delete_matches]", storing, start, "[pass]", "[loop_match]", dumping, "[loop_match]", redMatch,
          ripeMatch}},
        {{false, true, false},
         {storing, start, "[pass]", "[loop_match]", dumping, "[loop_match]", oldMatch, redMatch, ripeMatch}},
        // Without its derived slot the ripe rule matches nothing.
        {{true, false, true},
         {clearing, "[delete_matches]", clearingFacts, "[delete_derived_facts]", start, "[pass]", dumping,
          "[loop_match]", redMatch}},
        {{false, false, true},
         {clearingFacts, "[delete_derived_facts]", start, "[pass]", dumping, "[loop_match]", oldMatch, redMatch}},
        {{true, true, true},
         {clearing, "[delete_matches]", storing, clearingFacts, "[delete_derived_facts]", start, "[pass]",
          "[loop_match]", dumping, "[loop_match]", redMatch}},
        {{false, true, true},
         {storing, clearingFacts, "[delete_derived_facts]", start, "[pass]", "[loop_match]", dumping, "[loop_match]",
          oldMatch, redMatch}},
    };
    // SetUp runs again for each case, so every case gets a fresh store, engine and example, while
    // the same capture object is reused.
    for (const runCase& c : cases) {
        SetUp();
        // Labels a failure with the three options as digits, for example "101" for clear matches,
        // no storing, clear facts.
        SCOPED_TRACE(std::to_string(c.chosen.clearMatches) + std::to_string(c.chosen.storeTags) +
                     std::to_string(c.chosen.clearFacts));
        taggingRun(theEngine).run(c.chosen);
        EXPECT_EQ(runLines(out.take()), c.lines);
    }
}

TEST_F(taggingRunTest, storingWithClearedDerivedSlotsLeavesOnlyTheNewTags)
{
    // Keeps the old match, stores tags and clears derived facts: the hand-entered ripe slot is
    // removed before the pass, so only the red match at 0.45 and the kept old match at 0.25 become
    // slots.
    taggingRun(theEngine).run({false, true, true});
    // The old match is stored as a tag again; the hand-entered slot is gone.
    EXPECT_EQ(derivedSlots(*kb), "fruit=apple:0.45 fruit=old:0.25");
}

TEST_F(taggingRunTest, theDefaultsClearMatchesOnlyAndStoreNothing)
{
    // A default-constructed options value, checked field by field before it is used.
    const taggingRun::options defaults;
    EXPECT_TRUE(defaults.clearMatches);
    EXPECT_FALSE(defaults.storeTags);
    EXPECT_FALSE(defaults.clearFacts);
    taggingRun(theEngine).run(defaults);
    // With nothing stored and no facts cleared, only the hand-entered derived slot of the example
    // remains.
    EXPECT_EQ(derivedSlots(*kb), "ripe=yes:1.0");
}

TEST_F(taggingRunTest, anEngineWithoutAKnowledgeBaseRaisesBeforeAnyStep)
{
    // An engine made without a knowledge base must throw error, and the empty output shows that no
    // step was announced before the throw.
    EXPECT_THROW(taggingRun(engine::create()).run({true, true, true}), error);
    EXPECT_EQ(out.take(), "");
}
