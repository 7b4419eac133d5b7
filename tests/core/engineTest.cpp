/*
 * Tests engine::tagging, which tries every rule against every object of a data_accessLayer and
 * writes a trace of each step to the captured output. It records each match through add_match and,
 * after the last object, stores each match in the store as a derived slot on its object. Helpers
 * build native slots, conditions and rule bodies, and render objects and matches as one-line
 * strings; stored and notStored give the exact line expected for each store. raisingStore has no
 * objects, and its add_derived_fact raises or fails depending on the object id, so the store
 * reports can be checked apart from matching.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "captureSink.h"
#include "data_factFile.h"
#include "engine.h"
#include "error.h"
#include "textForm.h"

using namespace orlun;

namespace {

// Native slot with the given name, value and CF.
slot sn(const char* n, const char* v, double cf) { return slot(fact(n, v), cf, slot_type::native); }
// Condition on the fact n=v with its threshold and weight.
condition c(const char* n, const char* v, double threshold, double weight)
{
    return condition(fact(n, v), threshold, weight);
}
// Rule body with an empty description, in AND mode unless another mode is given.
rule_body rb(const char* domain, const char* tag, std::vector<condition> conditions, double relevance,
             mode_type mode = mode_type::and_mode)
{
    return rule_body(domain, tag, "", std::move(conditions), relevance, mode);
}

// Every object in storage order, as "id[name=value:cf:kind ...]".
std::string objects(const data_accessLayer& dal)
{
    std::string out;
    dal.loop_frame([&](symbol id, const std::vector<slot>& slots) {
        // Gives, for example, "o[a=b:1.0:n]"; frames are separated by single spaces.
        out += (out.empty() ? "" : " ") + id.str() + "[";
        for (std::size_t i = 0; i < slots.size(); ++i)
            out += (i ? " " : "") + slots[i].name().str() + "=" + slots[i].value().str() + ":" +
                   textForm::real(slots[i].cf()) + (slots[i].type() == slot_type::native ? ":n" : ":d");
        out += "]";
        return true;
    });
    return out;
}

// Every match in storage order, as "object/domain/tag/rule:factor".
std::string matches(const data_accessLayer& dal)
{
    std::string out;
    dal.loop_match([&](symbol id, symbol domain, symbol tag, symbol rule, double factor) {
        out += (out.empty() ? "" : " ") + id.str() + "/" + domain.str() + "/" + tag.str() + "/" + rule.str() + ":" +
               textForm::real(factor);
        return true;
    });
    return out;
}

// The rest of each line that starts with prefix, joined by spaces.
std::string linesAfter(const std::string& text, std::string_view prefix)
{
    // For example, the lines "Matching object: D" and "Matching object: A" with that prefix give
    // "D A".
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(prefix))
            out += (out.empty() ? "" : " ") + line.substr(prefix.size());
    return out;
}

// The line expected when a match's tag is stored on an object; cf is already formatted text such
// as "0.4".
std::string stored(const char* rule, const char* domain, const char* tag, const char* cf, const char* id)
{
    return std::string("Match of Rule ") + rule + " as new tag (Name: " + domain + " Value: " + tag + ", CF: " + cf +
           ") stored on " + id + ".\n";
}

// The line expected when storing a match's tag returns an error or throws.
std::string notStored(const char* rule, const char* domain, const char* tag, const char* cf, const char* id)
{
    return std::string("ERROR: Match of Rule ") + rule + " as new tag (Name: " + domain + " Value: " + tag +
           ", CF: " + cf + ") could NOT be stored on " + id +
           " as a native tag with same Name and Value already exists.\n";
}

// Only its matches and what storing each raises matter; it holds no objects or rules.
class raisingStore final : public data_accessLayer {
public:
    void openDatabase() override {}
    void appendDatabase(const std::string&) override {}
    void append_frame(symbol, std::vector<slot>) override {}
    void insert_frame(symbol, std::vector<slot>) override {}
    void get_frame(symbol, const slotsVisitor&) const override {}
    bool add_derived_fact(symbol objectID, const slot&) override
    {
        // The outcome depends only on the id: an orlun error, a standard exception or a thrown
        // int; otherwise true for "present" and false for any other id.
        if (objectID == symbol("orlunError"))
            throw error(shared_domain::nativeExistsMessage, "shared_domain", "compare_slot");
        if (objectID == symbol("stdError"))
            throw std::runtime_error("other");
        if (objectID == symbol("anything"))
            throw 42;
        return objectID == symbol("present");
    }
    void add_rule(symbol, rule_body) override {}
    void get_rule(symbol, const bodyVisitor&) const override {}
    bool delete_frame(symbol) override { return false; }
    void delete_matches() override {}
    bool delete_rule(symbol) override { return false; }
    void loop_frame(const frameVisitor&) const override {}
    void loop_match(const matchVisitor& visit) const override
    {
        // Five matches that differ only in object id; the loop stops early if the visitor returns
        // false.
        for (const char* id : {"orlunError", "stdError", "anything", "missing", "present"})
            if (!visit(id, "d", "t", "r", 0.5))
                return;
    }
    void loop_rule(const ruleVisitor&) const override {}
    void loop_rule(const ruleFieldsVisitor&) const override {}
    void add_match(symbol, symbol, symbol, symbol, double) override {}
    void delete_derived_facts() override {}
    void save() override {}
    void saveAs(const std::string&) override {}
};

} // namespace

TEST(engine, withoutDalRaisesBeforeAnyLine)
{
    orlunTest::capturedOutput out;
    // Both a default engine and one given a null pointer lack a layer: tagging throws before
    // writing anything, and getDAL throws too.
    for (const auto& e : {engine::create(), engine::create(nullptr)}) {
        EXPECT_FALSE(e->checkSetDAL());
        try {
            e->tagging(true);
            ADD_FAILURE() << "tagging without a data access layer ran";
        } catch (const error& err) {
            EXPECT_EQ(err.userMessage(), "Single fact has no value");
        }
        EXPECT_THROW(e->getDAL(), error);
    }
    // Neither engine wrote anything to the output.
    EXPECT_EQ(out.take(), "");

    const auto dal = data_factFile::create("kb");
    const engine withDal(dal);
    EXPECT_TRUE(withDal.checkSetDAL());
    // getDAL hands back the same shared pointer that was passed in.
    EXPECT_EQ(withDal.getDAL(), dal);
    EXPECT_EQ(engine::create(dal)->getDAL(), dal);
}

TEST(engine, passWritesEveryStepRecordsMatchesAndStoresTags)
{
    const auto dal = data_factFile::create("kb");
    dal->append_frame("o1", {sn("color", "red", 0.8), sn("size", "big", 0.5)});
    dal->append_frame("o2", {sn("color", "red", 0.3)});
    dal->add_rule("r1", rb("class", "apple", {c("color", "red", 0.5, 1)}, 0.5));
    // Trace: r1 gives 0.8 (the CF of color=red) × weight 1 × relevance 0.5 = 0.4, and r2's
    // expected 1.8 agrees with 2 × 0.5 + 1 × 0.8, times relevance 1. o2 fails r1 because 0.3 is
    // below the 0.5 threshold, and fails r2 because it has no size slot.
    dal->add_rule("r2", rb("class", "big", {c("size", "big", 0.4, 2), c("color", "red", 0.5, 1)}, 1));
    orlunTest::capturedOutput out;
    engine(dal).tagging(true);
    // Matching is traced per object and rule; the store lines come only after the last object, in
    // match order.
    EXPECT_EQ(out.take(), "Matching object: o1\n"
                          "Matching rule: r1\n"
                          "Running AND mode.\n"
                          "Try Condition f(\"color\",\"red\") Threshold 0.5 Weight 1.0\n"
                          "Fact with CF 0.8 matched\n"
                          "Threshold passed\n"
                          "Store match ObjectID: o1 Domain: class Tag: apple RuleName: r1\n"
                          "Matching rule: r2\n"
                          "Running AND mode.\n"
                          "Try Condition f(\"size\",\"big\") Threshold 0.4 Weight 2.0\n"
                          "Fact with CF 0.5 matched\n"
                          "Threshold passed\n"
                          "Try Condition f(\"color\",\"red\") Threshold 0.5 Weight 1.0\n"
                          "Fact with CF 0.8 matched\n"
                          "Threshold passed\n"
                          "AW: 0.8, WCF: 1.0\n"
                          "Store match ObjectID: o1 Domain: class Tag: big RuleName: r2\n"
                          "Matching object: o2\n"
                          "Matching rule: r1\n"
                          "Running AND mode.\n"
                          "Try Condition f(\"color\",\"red\") Threshold 0.5 Weight 1.0\n"
                          "Fact with CF 0.3 matched\n"
                          "No match ObjectID: o2 RuleName: r1\n"
                          "Matching rule: r2\n"
                          "Running AND mode.\n"
                          "Try Condition f(\"size\",\"big\") Threshold 0.4 Weight 2.0\n"
                          "No match ObjectID: o2 RuleName: r2\n" +
                              stored("r1", "class", "apple", "0.4", "o1") + stored("r2", "class", "big", "1.8", "o1"));
    EXPECT_EQ(matches(*dal), "o1/class/apple/r1:0.4 o1/class/big/r2:1.8");
    // o1's big tag was stored last, so it sits before apple, and both derived slots come ahead of
    // the native ones.
    EXPECT_EQ(objects(*dal), "o1[class=big:1.8:d class=apple:0.4:d color=red:0.8:n size=big:0.5:n] o2[color=red:0.3:n]");
}

TEST(engine, emptyKnowledgeBases)
{
    orlunTest::capturedOutput out;
    const auto noObjects = data_factFile::create("kb");
    noObjects->add_rule("r", rb("d", "t", {}, 1));
    noObjects->add_match("gone", "d", "t", "r", 1);
    engine(noObjects).tagging(true);
    EXPECT_EQ(out.take(), "");
    // With no objects nothing is written, and a match already in the store is neither cleared nor
    // stored.
    EXPECT_EQ(matches(*noObjects), "gone/d/t/r:1.0");

    const auto noRules = data_factFile::create("kb");
    noRules->append_frame("a", {sn("x", "y", 1)});
    noRules->append_frame("b", {});
    engine(noRules).tagging(true);
    // Without rules each object is still announced, and no match is recorded.
    EXPECT_EQ(out.take(), "Matching object: a\nMatching object: b\n");
    EXPECT_EQ(matches(*noRules), "");
}

TEST(engine, passesAccumulateAndSeeOnlyEarlierPassesTags)
{
    const auto dal = data_factFile::create("kb");
    dal->append_frame("o", {sn("a", "b", 1)});
    dal->add_rule("r", rb("d", "t", {c("a", "b", 0, 1)}, 0.5, mode_type::or_mode));
    // Threshold 0 in OR mode lets r match on a=b; onTag needs the d=t slot that r's tag creates.
    dal->add_rule("onTag", rb("d2", "t2", {c("d", "t", 0, 1)}, 1));
    engine e(dal);
    orlunTest::capturedOutput out;
    e.tagging(true);
    EXPECT_EQ(matches(*dal), "o/d/t/r:0.5");
    // In the first pass r's tag is stored only after matching, so onTag cannot see it yet.
    EXPECT_EQ(linesAfter(out.take(), "No match ObjectID: "), "o RuleName: onTag");

    e.tagging(true);
    // Matches are not cleared between passes: the second pass records r again plus onTag, and then
    // stores all three.
    EXPECT_EQ(matches(*dal), "o/d/t/r:0.5 o/d/t/r:0.5 o/d2/t2/onTag:0.5");
    const std::string second = out.take();
    EXPECT_TRUE(second.ends_with(stored("r", "d", "t", "0.5", "o") + stored("r", "d", "t", "0.5", "o") +
                                 stored("onTag", "d2", "t2", "0.5", "o")))
        << second;
    // r's tag was stored twice on o but appears once, because each store replaces the derived d=t
    // slot.
    EXPECT_EQ(objects(*dal), "o[d2=t2:0.5:d d=t:0.5:d a=b:1.0:n]");
}

TEST(engine, laterMatchOfSameTagReplacesTheDerivedSlot)
{
    const auto dal = data_factFile::create("kb");
    dal->append_frame("o", {sn("a", "b", 0.8)});
    dal->add_rule("high", rb("d", "t", {c("a", "b", 0, 1)}, 1));
    // Negative relevance is accepted: 0.8 × -0.5 = -0.4.
    dal->add_rule("low", rb("d", "t", {c("a", "b", 0, 1)}, -0.5));
    orlunTest::capturedOutput out;
    engine(dal).tagging(true);
    EXPECT_EQ(matches(*dal), "o/d/t/high:0.8 o/d/t/low:-0.4");
    // low's match is stored after high's and replaces the derived d=t slot, so its CF is the one
    // left.
    EXPECT_EQ(objects(*dal), "o[d=t:-0.4:d a=b:0.8:n]");
}

TEST(engine, storingMovesTaggedObjectsToTheFrontAndReportsNativeConflicts)
{
    const auto dal = data_factFile::create("kb");
    dal->append_frame("A", {sn("a", "b", 1)});
    dal->append_frame("B", {sn("x", "y", 1)});
    // C already holds d=t as a native slot, so storing r's tag there must fail and C must keep its
    // place.
    dal->append_frame("C", {sn("d", "t", 1), sn("a", "b", 1)});
    dal->append_frame("D", {sn("a", "b", 1)});
    dal->add_rule("r", rb("d", "t", {c("a", "b", 0, 1)}, 0.5));
    orlunTest::capturedOutput out;
    engine e(dal);
    e.tagging(true);
    EXPECT_TRUE(out.take().ends_with(stored("r", "d", "t", "0.5", "A") + notStored("r", "d", "t", "0.5", "C") +
                                     stored("r", "d", "t", "0.5", "D")));
    // Each successful store moves its object to the front: A first, then D ahead of it; B and C
    // keep their relative order.
    EXPECT_EQ(objects(*dal), "D[d=t:0.5:d a=b:1.0:n] A[d=t:0.5:d a=b:1.0:n] B[x=y:1.0:n] C[d=t:1.0:n a=b:1.0:n]");

    e.tagging(false);
    // The next pass walks the objects in this new order.
    EXPECT_EQ(linesAfter(out.take(), "Matching object: "), "D A B C");
}

TEST(engine, everyErrorOfOneStoreIsReportedAndAMissingObjectSkipped)
{
    orlunTest::capturedOutput out;
    // raisingStore has no frames, so only store lines appear: each kind of thrown value gives the
    // not-stored line, and the false return for "missing" writes nothing.
    engine(std::make_shared<raisingStore>()).tagging(true);
    EXPECT_EQ(out.take(), notStored("r", "d", "t", "0.5", "orlunError") + notStored("r", "d", "t", "0.5", "stdError") +
                              notStored("r", "d", "t", "0.5", "anything") + stored("r", "d", "t", "0.5", "present"));
}

TEST(engine, objectsSharingAnIdAreMatchedApartAndTaggedOnTheFirst)
{
    const auto dal = data_factFile::create("kb");
    dal->append_frame("o", {sn("a", "b", 1)});
    dal->append_frame("o", {sn("a", "b", 0.5)});
    dal->add_rule("r", rb("d", "t", {c("a", "b", 0, 1)}, 1));
    orlunTest::capturedOutput out;
    engine(dal).tagging(true);
    // Each frame with id o is matched on its own slots, giving factors 1.0 and 0.5.
    EXPECT_EQ(matches(*dal), "o/d/t/r:1.0 o/d/t/r:0.5");
    // Both tags go to the first o, where the second store replaces the first and leaves CF 0.5;
    // the second frame is unchanged.
    EXPECT_EQ(objects(*dal), "o[d=t:0.5:d a=b:1.0:n] o[a=b:0.5:n]");
}
