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
#include "textForm.h"

using namespace orlun;

namespace {

// A knowledge base in memory that also notes, in the captured output, where
// the run clears, starts its pass and lists matches.
class notingStore final : public data_accessLayer {
public:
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

// A line that the engine's pass writes, which the engine's own tests check.
bool isPassLine(const std::string& line)
{
    for (const char* prefix : {"Matching object: ", "Matching rule: ", "Store match ", "No match ", "Match of Rule ",
                               "ERROR: Match of Rule ", "Try Condition ", "Fact with CF ", "Threshold passed",
                               "Running AND mode.", "Running OR mode.", "AW: "})
        if (line.starts_with(prefix))
            return true;
    return false;
}

std::vector<std::string> runLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!isPassLine(line))
            lines.push_back(line);
    return lines;
}

std::string dump(const char* rule, const char* tag, const char* factor, const char* domain = "fruit")
{
    return std::string("ObjectID: apple1, Domain: ") + domain + ", Tag: " + tag + ", RuleName: " + rule +
           ", WeightedRelevanceFactor: " + factor;
}

const std::string oldMatch = dump("oldRule", "old", "0.25");
const std::string redMatch = dump("redRule", "apple", "0.45");
const std::string ripeMatch = dump("ripeRule", "ready", "1.0", "state");

const char* const clearing = "Clearing previous matches.";
const char* const storing = "Stroring tags as new facts.";
const char* const clearingFacts = "Clearing derived facts.";
const char* const start = "Start tagging.";
const char* const dumping = "Dumping result to console.";

struct taggingRunTest : ::testing::Test {
    orlunTest::capturedOutput out;
    std::shared_ptr<notingStore> kb;
    std::shared_ptr<engine> theEngine;

    // A fresh knowledge base: one object with a native slot and a hand-entered
    // derived one, a rule on each, and a match kept from an earlier run.
    void SetUp() override
    {
        kb = std::make_shared<notingStore>(out.sink->text);
        theEngine = engine::create(kb);
        kb->append_frame("apple1", {slot(fact("colour", "red"), 0.9, slot_type::native),
                                    slot(fact("ripe", "yes"), 1.0, slot_type::derived)});
        kb->add_rule("redRule", rule_body("fruit", "apple", "red ones", {condition(fact("colour", "red"), 0.5, 1.0)},
                                          0.5, mode_type::and_mode));
        kb->add_rule("ripeRule", rule_body("state", "ready", "", {condition(fact("ripe", "yes"), 0.5, 1.0)}, 1.0,
                                           mode_type::and_mode));
        kb->add_match("apple1", "fruit", "old", "oldRule", 0.25);
        out.take();
    }

    // The derived slots in slot order, as "name=value:cf".
    std::string derivedSlots() const
    {
        std::string text;
        kb->loop_frame([&](symbol, const std::vector<slot>& slots) {
            for (const slot& s : slots)
                if (s.type() == slot_type::derived)
                    text += (text.empty() ? "" : " ") + s.name().str() + "=" + s.value().str() + ":" +
                            textForm::real(s.cf());
            return true;
        });
        return text;
    }
};

struct runCase {
    taggingRun::options chosen;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(taggingRunTest, theStepsComeInOneOrderForEveryChoiceOfOptions)
{
    const runCase cases[] = {
        {{true, false, false}, {clearing, "[delete_matches]", start, "[pass]", dumping, "[loop_match]", redMatch, ripeMatch}},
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
    for (const runCase& c : cases) {
        SetUp();
        SCOPED_TRACE(std::to_string(c.chosen.clearMatches) + std::to_string(c.chosen.storeTags) +
                     std::to_string(c.chosen.clearFacts));
        taggingRun(theEngine).run(c.chosen);
        EXPECT_EQ(runLines(out.take()), c.lines);
    }
}

TEST_F(taggingRunTest, storingWithClearedDerivedSlotsLeavesOnlyTheNewTags)
{
    taggingRun(theEngine).run({false, true, true});
    // The old match is stored as a tag again; the hand-entered slot is gone.
    EXPECT_EQ(derivedSlots(), "fruit=apple:0.45 fruit=old:0.25");
}

TEST_F(taggingRunTest, theDefaultsClearMatchesOnlyAndStoreNothing)
{
    const taggingRun::options defaults;
    EXPECT_TRUE(defaults.clearMatches);
    EXPECT_FALSE(defaults.storeTags);
    EXPECT_FALSE(defaults.clearFacts);
    taggingRun(theEngine).run(defaults);
    EXPECT_EQ(derivedSlots(), "ripe=yes:1.0");
}

TEST_F(taggingRunTest, anEngineWithoutAKnowledgeBaseRaisesBeforeAnyStep)
{
    EXPECT_THROW(taggingRun(engine::create()).run({true, true, true}), error);
    EXPECT_EQ(out.take(), "");
}
