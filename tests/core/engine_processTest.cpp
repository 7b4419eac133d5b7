/*
 * Checks engine_process against a table of slots, conditions and a mode, comparing the exact trace
 * text captured from output and the value returned. Each matchCase row runs twice: through
 * firstMatchValue, and through matchRule, which puts the same lines between a "Matching rule" line
 * and, when there is no value, a "No match" line. The other tests call matchConditionsAnd and
 * matchSlot directly. Their callbacks collect every value passed to them and stop the enumeration
 * by returning false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "captureSink.h"
#include "engine_process.h"
#include "textForm.h"

using namespace orlun;

namespace {

// Used both as a threshold and as a CF; the rows show that a NaN threshold still passes and that a
// NaN CF is printed as "nan".
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Builds a native slot from name, value and CF; sd below builds the same slot as derived.
slot sn(const char* n, const char* v, double cf) { return slot(fact(n, v), cf, slot_type::native); }
slot sd(const char* n, const char* v, double cf) { return slot(fact(n, v), cf, slot_type::derived); }
// A condition on fact(n, v) whose slot must reach threshold, its CF then multiplied by weight.
condition c(const char* n, const char* v, double threshold, double weight)
{
    return condition(fact(n, v), threshold, weight);
}

// The trace lines, spelled out so that a change of text form shows here.
const std::string AND = "Running AND mode.\n";
// Written once, before any condition is tried; matchConditionsAnd and matchSlot called alone write
// neither mode line.
const std::string OR = "Running OR mode.\n";
const std::string P = "Threshold passed\n";
// Threshold and weight are passed as text in the form textForm writes, so a whole number keeps
// ".0" (1 becomes "1.0") and NaN is "nan".
std::string tryC(const char* n, const char* v, const char* threshold, const char* weight)
{
    return std::string("Try Condition f(\"") + n + "\",\"" + v + "\") Threshold " + threshold + " Weight " + weight +
           "\n";
}
// Written for every slot whose fact equals the condition's, whether or not it reaches the
// threshold; the P line follows only when it does.
std::string hit(const char* cf) { return std::string("Fact with CF ") + cf + " matched\n"; }
// Written before each addition of the sum: aw is the total so far and wcf is the next weighted CF.
// With threeMet, 0.3 + 0.2 is written as AW 0.3, WCF 0.2, then 0.5 + 0.1 as AW 0.5, WCF 0.1,
// giving 0.6.
std::string aw(const char* aw, const char* wcf) { return std::string("AW: ") + aw + ", WCF: " + wcf + "\n"; }

// what names the row in failure messages, lines is the whole expected trace, and an empty value
// means the conditions found no match.
struct matchCase {
    const char* what;
    std::vector<slot> slots;
    std::vector<condition> conditions;
    mode_type mode;
    std::string lines;
    std::optional<double> value;
};

const auto A = mode_type::and_mode;
const auto O = mode_type::or_mode;

std::vector<matchCase> cases()
{
    // Summed first to last, these would give 0.6000000000000001.
    const std::vector<slot> threeMetSlots{sn("a", "b", 0.1), sn("c", "d", 0.2), sn("e", "f", 0.3)};
    // Threshold 0 and weight 1, so each weighted CF equals the slot's CF.
    const std::vector<condition> threeMet{c("a", "b", 0, 1), c("c", "d", 0, 1), c("e", "f", 0, 1)};
    // Only the mode line differs between AND and OR for these slots, so both rows share these
    // lines.
    const std::string threeMetLines = tryC("a", "b", "0.0", "1.0") + hit("0.1") + P + tryC("c", "d", "0.0", "1.0") +
                                      hit("0.2") + P + tryC("e", "f", "0.0", "1.0") + hit("0.3") + P +
                                      aw("0.3", "0.2") + aw("0.5", "0.1");
    // In AND mode a condition that no slot meets ends the walk back into the slots of the earlier
    // condition, and the next meeting slot there retries every later condition. In OR mode every
    // condition is tried and unmet ones add 0.0. The row for rounded products sums -0.3 (0.3 × -1)
    // and 0.30000000000000004 (0.1 × 3), giving 5.551115123125783e-17.
    return {
        {"object without slots, AND stops at the first condition", {}, {c("a", "b", 0.5, 1), c("c", "d", 0.5, 1)}, A,
         AND + tryC("a", "b", "0.5", "1.0"), std::nullopt},
        {"object without slots, OR tries every condition", {}, {c("a", "b", 0.5, 1), c("c", "d", 0.5, 1)}, O,
         OR + tryC("a", "b", "0.5", "1.0") + tryC("c", "d", "0.5", "1.0"), std::nullopt},
        {"the first slot reaching the threshold serves",
         {sn("a", "b", 0.2), sn("a", "b", 0.4), sn("a", "b", 0.9), sn("a", "b", 0.95)}, {c("a", "b", 0.5, 1)}, A,
         AND + tryC("a", "b", "0.5", "1.0") + hit("0.2") + hit("0.4") + hit("0.9") + P, 0.9},
        {"another value or another name writes no line", {sn("a", "x", 1), sn("x", "b", 1), sn("a", "b", 1)},
         {c("a", "b", 0.5, 2)}, A, AND + tryC("a", "b", "0.5", "2.0") + hit("1.0") + P, 2.0},
        {"CF equal to the threshold passes", {sn("a", "b", 0.5)}, {c("a", "b", 0.5, 1)}, A,
         AND + tryC("a", "b", "0.5", "1.0") + hit("0.5") + P, 0.5},
        {"letter case tells names and values apart", {sn("A", "b", 1), sn("a", "B", 1)}, {c("a", "b", 0, 1)}, A,
         AND + tryC("a", "b", "0.0", "1.0"), std::nullopt},
        {"a derived slot meets like a native one", {sd("a", "b", 0.8)}, {c("a", "b", 0.5, 0.5)}, A,
         AND + tryC("a", "b", "0.5", "0.5") + hit("0.8") + P, 0.4},
        {"zero and negative weights count as met", {sn("a", "b", 0.8), sn("c", "d", 0.5)},
         {c("a", "b", 0, 0), c("c", "d", 0, -2)}, A,
         AND + tryC("a", "b", "0.0", "0.0") + hit("0.8") + P + tryC("c", "d", "0.0", "-2.0") + hit("0.5") + P +
             aw("-1.0", "0.0"),
         -1.0},
        {"AND without conditions has no value", {sn("a", "b", 1)}, {}, A, AND, std::nullopt},
        {"AND sums from the last condition back to the first", threeMetSlots, threeMet, A, AND + threeMetLines, 0.6},
        {"each product is rounded before it is summed", {sn("a", "b", 0.1), sn("c", "d", 0.3)},
         {c("a", "b", 0, 3), c("c", "d", 0, -1)}, A,
         AND + tryC("a", "b", "0.0", "3.0") + hit("0.1") + P + tryC("c", "d", "0.0", "-1.0") + hit("0.3") + P +
             aw("-0.3", "0.30000000000000004"),
         5.551115123125783e-17},
        {"an unmet condition resumes the single earlier meeting slot's walk",
         {sn("a", "b", 0.9), sn("a", "b", 0.2), sn("x", "y", 1)}, {c("a", "b", 0.5, 1), c("c", "d", 0.5, 1)}, A,
         AND + tryC("a", "b", "0.5", "1.0") + hit("0.9") + P + tryC("c", "d", "0.5", "1.0") + hit("0.2"),
         std::nullopt},
        {"a later condition that no slot has ends the rule after the only meeting slot",
         {sn("a", "b", 0.9), sn("x", "y", 1)}, {c("a", "b", 0.5, 1), c("c", "d", 0.5, 1)}, A,
         AND + tryC("a", "b", "0.5", "1.0") + hit("0.9") + P + tryC("c", "d", "0.5", "1.0"), std::nullopt},
        {"every further meeting slot tries the later conditions again",
         {sn("a", "b", 0.6), sn("a", "b", 0.1), sn("a", "b", 0.7), sn("a", "b", 0.3)},
         {c("a", "b", 0.5, 1), c("c", "d", 0.5, 1)}, A,
         AND + tryC("a", "b", "0.5", "1.0") + hit("0.6") + P + tryC("c", "d", "0.5", "1.0") + hit("0.1") +
             hit("0.7") + P + tryC("c", "d", "0.5", "1.0") + hit("0.3"),
         std::nullopt},
        {"resumption goes back to the latest unfinished walk",
         {sn("a", "b", 0.6), sn("c", "d", 0.8), sn("a", "b", 0.7), sn("c", "d", 0.9)},
         {c("a", "b", 0.5, 1), c("c", "d", 0.5, 1), c("e", "f", 0.5, 1)}, A,
         AND + tryC("a", "b", "0.5", "1.0") + hit("0.6") + P + tryC("c", "d", "0.5", "1.0") + hit("0.8") + P +
             tryC("e", "f", "0.5", "1.0") + hit("0.9") + P + tryC("e", "f", "0.5", "1.0") + hit("0.7") + P +
             tryC("c", "d", "0.5", "1.0") + hit("0.8") + P + tryC("e", "f", "0.5", "1.0") + hit("0.9") + P +
             tryC("e", "f", "0.5", "1.0"),
         std::nullopt},
        {"a NaN threshold passes", {sn("a", "b", 0.1)}, {c("a", "b", notANumber, 2)}, A,
         AND + tryC("a", "b", "nan", "2.0") + hit("0.1") + P, 0.2},
        {"OR: unmet conditions count 0.0, a met one its first meeting slot",
         {sn("c", "d", 0.4), sn("c", "d", 0.9)}, {c("a", "b", 0.5, 1), c("c", "d", 0.3, 2), c("e", "f", 0.5, 1)}, O,
         OR + tryC("a", "b", "0.5", "1.0") + tryC("c", "d", "0.3", "2.0") + hit("0.4") + P +
             tryC("e", "f", "0.5", "1.0") + aw("0.0", "0.8") + aw("0.8", "0.0"),
         0.8},
        {"OR sums from the last condition back to the first", threeMetSlots, threeMet, O, OR + threeMetLines, 0.6},
        {"OR with no condition met has no value", {sn("a", "b", 0.1)}, {c("a", "b", 0.5, 1), c("c", "d", 0.5, 1)}, O,
         OR + tryC("a", "b", "0.5", "1.0") + hit("0.1") + tryC("c", "d", "0.5", "1.0"), std::nullopt},
        {"OR without conditions has no value", {sn("a", "b", 1)}, {}, O, OR, std::nullopt},
        {"OR with one met condition writes no AW line", {sn("a", "b", 0.5)}, {c("a", "b", 0.5, 3)}, O,
         OR + tryC("a", "b", "0.5", "3.0") + hit("0.5") + P, 1.5},
    };
}

// Compares values by their text, so a NaN equals a NaN and a missing value reads "no value".
std::string text(std::optional<double> v) { return v ? textForm::real(*v) : "no value"; }

} // namespace

TEST(engine_process, firstValueAndTraceLines)
{
    for (const auto& row : cases()) {
        // Holds what the engine writes while it lives; take returns the text gathered so far.
        orlunTest::capturedOutput out;
        const engine_process process(row.slots);
        const auto value = process.firstMatchValue(row.conditions, row.mode);
        EXPECT_EQ(out.take(), row.lines) << row.what;
        EXPECT_EQ(text(value), text(row.value)) << row.what;
    }
}

TEST(engine_process, aRuleIsMatchedBetweenTheRunsLines)
{
    for (const auto& row : cases()) {
        orlunTest::capturedOutput out;
        // Same rows as above, but built through over on a named vector of slots.
        const std::vector<slot> slots = row.slots;
        const engine_process process = engine_process::over(slots);
        const auto value = process.matchRule(symbol("object 1"), symbol("rule 1"), row.conditions, row.mode);
        // The "No match" line is expected only for rows that have no value.
        EXPECT_EQ(out.take(), "Matching rule: rule 1\n" + row.lines +
                                  (row.value ? "" : "No match ObjectID: object 1 RuleName: rule 1\n"))
            << row.what;
        EXPECT_EQ(text(value), text(row.value)) << row.what;
    }
}

// A NaN CF reaches the threshold and its weighted value stays NaN; NaN never compares equal, so
// isnan checks it.
TEST(engine_process, nanCertaintyFactorPasses)
{
    orlunTest::capturedOutput out;
    const engine_process process({sn("a", "b", notANumber)});
    const auto value = process.firstMatchValue({{c("a", "b", 0.5, 1)}}, A);
    ASSERT_TRUE(value);
    EXPECT_TRUE(std::isnan(*value));
    EXPECT_EQ(out.take(), AND + tryC("a", "b", "0.5", "1.0") + hit("nan") + P);
}

TEST(engine_process, andEnumeratesEveryCombinationUntilStopped)
{
    orlunTest::capturedOutput out;
    // Two slots for each fact, so the two conditions have four pairings.
    const engine_process process({sn("a", "b", 1), sn("c", "d", 10), sn("a", "b", 2), sn("c", "d", 20)});
    const std::vector<condition> conditions{c("a", "b", 0, 1), c("c", "d", 0, 1)};
    std::vector<double> values;
    // The callback returns true each time, so every pairing is reported and the call returns true.
    // The values are the c/d CF plus the a/b CF, with the first a/b slot paired before the second:
    // 10 + 1, 20 + 1, 10 + 2, 20 + 2.
    EXPECT_TRUE(process.matchConditionsAnd(conditions, [&](double v) { return values.push_back(v), true; }));
    EXPECT_EQ(values, (std::vector<double>{11, 21, 12, 22}));
    EXPECT_EQ(out.take(), tryC("a", "b", "0.0", "1.0") + hit("1.0") + P + tryC("c", "d", "0.0", "1.0") +
                              hit("10.0") + P + aw("10.0", "1.0") + hit("20.0") + P + aw("20.0", "1.0") + hit("2.0") +
                              P + tryC("c", "d", "0.0", "1.0") + hit("10.0") + P + aw("10.0", "2.0") + hit("20.0") +
                              P + aw("20.0", "2.0"));

    values.clear();
    // Returning false once three values are held stops the walk before the fourth pairing, and the
    // call then returns false.
    EXPECT_FALSE(process.matchConditionsAnd(conditions, [&](double v) { return values.push_back(v), values.size() < 3; }));
    EXPECT_EQ(values, (std::vector<double>{11, 21, 12}));
}

TEST(engine_process, matchSlotYieldsEveryMeetingSlotInOrder)
{
    orlunTest::capturedOutput out;
    const engine_process process({sn("a", "b", 0.9), sn("c", "d", 1), sd("a", "b", 0.1), sn("a", "b", 0.5)});
    std::vector<double> values;
    // Weight 2 doubles each meeting CF: 0.9 gives 1.8 and 0.5 gives 1.0. The derived 0.1 gets a
    // hit line but no P line, and the c/d slot gets no line at all.
    EXPECT_TRUE(process.matchSlot(c("a", "b", 0.5, 2), [&](double v) { return values.push_back(v), true; }));
    EXPECT_EQ(values, (std::vector<double>{1.8, 1.0}));
    EXPECT_EQ(out.take(), tryC("a", "b", "0.5", "2.0") + hit("0.9") + P + hit("0.1") + hit("0.5") + P);
    // Matching leaves the object's slots as they were.
    EXPECT_EQ(process.frame_slots().size(), 4u);
}
