/*
 * Tests the rule dialog against the knowledge base. Rules are opened from the form with
 * onRuleDialog plus clickNew, or with editRule. Conditions are edited through the condition
 * dialog, using helpers that register a handler before the click that opens the dialog. The dialog
 * works on its own copy of the conditions, and only its OK replaces the stored rule. A rule is
 * replaced by removing it and adding it again at the end, and a condition with an equal name and
 * value replaces the earlier entry and moves to the end. The list shows rows in sorted order, with
 * uppercase before lowercase.
 */
#include <cmath>
#include <limits>

#include "button.h"
#include "editControl.h"
#include "groupBox.h"
#include "radioButton.h"
#include "realControl.h"
#include "rulesEditorFixture.h"

using namespace orlun;
using namespace rulesTest;

using ruleDialogTest = rulesEditorFixture;

namespace {

// True only for checked. Any other radio state counts as not selected.
bool selected(const radioButton* b)
{
    return b->getRadioState() == radioButton::radioState::checked;
}

// Opens the condition dialog on the line at position and runs action on it.
void editLine(ruleDialog& d, int position, std::function<void(ruleConditionDialog&)> action)
{
    // The row is selected first so that Edit knows which condition to open. The handler is
    // registered before the click because the dialog opens modally inside it.
    clickRow(conditionLines(d), position);
    onConditionDialog(std::move(action));
    click(d.baseOverviewListBox_ctl->edit_ctl);
}

void newCondition(ruleDialog& d, std::function<void(ruleConditionDialog&)> action)
{
    onConditionDialog(std::move(action));
    click(d.baseOverviewListBox_ctl->new_ctl);
}

// Clicks Edit on the selected line and fails if a dialog opens.
void expectEditOpensNothing(ruleDialog& d)
{
    // Used on a list line that no stored condition backs any more.
    guiTest::clickOpensNothing(&d, "Edit");
}

} // namespace

// Confirmed at once, a new rule takes its initial texts, no conditions, relevance 0.0 from the
// empty field, and AND mode. No replacement is logged.
TEST_F(ruleDialogTest, aNewRuleConfirmedAtOnceIsHandedOnWithTheInitialTexts)
{
    openForm();
    newLines();
    onRuleDialog([](ruleDialog& d) {
        EXPECT_EQ(d.getText(), "Rule Dialog");
        EXPECT_EQ(d.editName_ctl->getText(), "Name");
        EXPECT_EQ(d.editDomain_ctl->getText(), "Domain");
        EXPECT_EQ(d.editTag_ctl->getText(), "Tag");
        EXPECT_EQ(d.editDescription_ctl->getText(), "Description");
        EXPECT_EQ(d.realControlRelevance_ctl->getText(), "");
        EXPECT_EQ(d.groupBox_ctl->getText(), "Mode");
        EXPECT_EQ(d.baseOverviewListBox_ctl->groupBox_ctl->getText(), "Conditions");
        EXPECT_EQ(d.radioButtonAnd_ctl->getText(), "AND");
        EXPECT_EQ(d.radioButtonOr_ctl->getText(), "OR");
        EXPECT_TRUE(selected(d.radioButtonAnd_ctl));
        EXPECT_FALSE(selected(d.radioButtonOr_ctl));
        EXPECT_EQ(conditionLines(d)->getCount(), 0);
        EXPECT_EQ(d.getDefaultButton(), d.ok_ctl);
        for (const char* label : {"Name:", "Domain:", "Tag:", "Description:", "Relevance:"})
            EXPECT_NE(guiTest::findByText(&d, label), nullptr) << label;
        click(d.ok_ctl);
    });
    clickNew();
    expectRules(storedRules(),
                {{"Name", rule_body(symbol("Domain"), symbol("Tag"), "Description", {}, 0.0, mode_type::and_mode)}});
    EXPECT_EQ(rowsOf(ruleLines()), std::vector<std::string>{"Name"});
    EXPECT_TRUE(newLines().empty());
}

TEST_F(ruleDialogTest, aStoredRuleOpensWithTheRadioButtonOfItsModeAndOkKeepsTheMode)
{
    // Each pass stores "R" with one mode, then closes the form and deletes "R" so the next pass
    // starts empty.
    for (mode_type mode : {mode_type::and_mode, mode_type::or_mode}) {
        const bool orMode = mode == mode_type::or_mode;
        SCOPED_TRACE(orMode ? "or_mode" : "and_mode");
        kb->add_rule(symbol("R"), body("t", {}, mode));
        openForm();
        editRule("R", [&](ruleDialog& d) {
            EXPECT_EQ(selected(d.radioButtonOr_ctl), orMode);
            EXPECT_EQ(selected(d.radioButtonAnd_ctl), !orMode);
            click(d.ok_ctl);
        });
        expectRules(storedRules(), {{"R", body("t", {}, mode)}});
        form->close();
        kb->delete_rule(symbol("R"));
    }
}

TEST_F(ruleDialogTest, clickingTheOtherRadioButtonChangesTheMode)
{
    kb->add_rule(symbol("R"), body("t", {}, mode_type::and_mode));
    openForm();
    editRule("R", [](ruleDialog& d) {
        // Clicking OR clears AND, so the two radio buttons never both read as selected.
        clickRadio(d.radioButtonOr_ctl);
        EXPECT_FALSE(selected(d.radioButtonAnd_ctl));
        click(d.ok_ctl);
    });
    EXPECT_EQ(storedRules().at(0).second.mode(), mode_type::or_mode);
    editRule("R", [](ruleDialog& d) {
        clickRadio(d.radioButtonAnd_ctl);
        EXPECT_FALSE(selected(d.radioButtonOr_ctl));
        click(d.ok_ctl);
    });
    EXPECT_EQ(storedRules().at(0).second.mode(), mode_type::and_mode);
}

// Each condition holds values that text can alter: inexact fractions, -0.0, the smallest subnormal
// and the largest double, along with spaces, quotes and a tab in the description. All of them must
// come back through the text fields unchanged.
TEST_F(ruleDialogTest, aRuleOpenedAndConfirmedUnchangedKeepsItsBodyBitForBit)
{
    const rule_body original(symbol("Kind "), symbol(" tag"), "Text, \"quoted\"\tand  spaced ",
                             {cond("z", "1", 0.1, 1.0 / 3.0), cond("a", "2", -0.0, 1e-300),
                              cond("M", "m", 5e-324, std::numeric_limits<double>::max()),
                              cond("b", "", 0.30000000000000004, -2.5)},
                             123456789.123, mode_type::or_mode);
    kb->add_rule(symbol("R"), original);
    kb->add_rule(symbol("S"), body("s"));
    openForm();
    newLines();
    editRule("R", [](ruleDialog& d) { click(d.ok_ctl); });
    EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: R"});
    // Removed and added again at the end.
    expectRules(storedRules(), {{"S", body("s")}, {"R", original}});
}

// Infinities and NaN pass through the relevance field. The check relies on expectRules treating a
// stored NaN as equal to the original.
TEST_F(ruleDialogTest, aNonFiniteRelevanceSurvivesUnchanged)
{
    const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double relevance : values) {
        kb->add_rule(symbol("R"), body("t", {}, mode_type::and_mode, relevance));
        openForm();
        editRule("R", [](ruleDialog& d) { click(d.ok_ctl); });
        expectRules(storedRules(), {{"R", body("t", {}, mode_type::and_mode, relevance)}});
        form->close();
        kb->delete_rule(symbol("R"));
    }
}

TEST_F(ruleDialogTest, aConditionWithTheSameNameAndValueReplacesTheEntryAndMovesToTheEnd)
{
    // Store order a, b. Editing a gives b, a with threshold 0.75, and adding A gives b, a, A. The
    // list shows A, a, b because its rows are sorted.
    kb->add_rule(symbol("R"), body("t", {cond("a", "1", 0.5, 1.0), cond("b", "2", 0.5, 1.0)}));
    openForm();
    newLines();
    editRule("R", [&](ruleDialog& d) {
        EXPECT_EQ(rowsOf(conditionLines(d)), (std::vector<std::string>{"a\t1", "b\t2"}));
        editLine(d, 0, [](ruleConditionDialog& c) {
            type(c.realControlThreshold_ctl, "0.75");
            click(c.ok_ctl);
        });
        EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: a 1"});
        EXPECT_EQ(rowsOf(conditionLines(d)), (std::vector<std::string>{"a\t1", "b\t2"}));
        // Differing in case only: another condition, nothing replaced.
        newCondition(d, [](ruleConditionDialog& c) {
            type(c.factControl_ctl->editName_ctl, "A");
            type(c.factControl_ctl->editValue_ctl, "1");
            click(c.ok_ctl);
        });
        EXPECT_TRUE(newLines().empty());
        EXPECT_EQ(rowsOf(conditionLines(d)), (std::vector<std::string>{"A\t1", "a\t1", "b\t2"}));
        click(d.ok_ctl);
    });
    expectRules(storedRules(),
                {{"R", body("t", {cond("b", "2", 0.5, 1.0), cond("a", "1", 0.75, 1.0), cond("A", "1", 0.0, 0.0)})}});
}

// A changed name or value makes a new condition, and the old one stays. Store order goes from a1,
// b2 to a1, b2, a9, c2.
TEST_F(ruleDialogTest, changingTheNameOrValueOfAConditionKeepsTheOldOneBesideIt)
{
    kb->add_rule(symbol("R"), body("t", {cond("a", "1", 0.5, 1.0), cond("b", "2", 0.25, 2.0)}));
    openForm();
    newLines();
    editRule("R", [&](ruleDialog& d) {
        editLine(d, 0, [](ruleConditionDialog& c) {
            type(c.factControl_ctl->editValue_ctl, "9");
            click(c.ok_ctl);
        });
        // After the first edit the rows are a1, a9, b2, so position 2 is b2, and renaming it adds
        // c2.
        editLine(d, 2, [](ruleConditionDialog& c) {
            type(c.factControl_ctl->editName_ctl, "c");
            click(c.ok_ctl);
        });
        EXPECT_EQ(rowsOf(conditionLines(d)), (std::vector<std::string>{"a\t1", "a\t9", "b\t2", "c\t2"}));
        click(d.ok_ctl);
    });
    // No condition line is replaced here, only the rule. New conditions log nothing.
    EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: R"});
    expectRules(storedRules(), {{"R", body("t", {cond("a", "1", 0.5, 1.0), cond("b", "2", 0.25, 2.0),
                                                 cond("a", "9", 0.5, 1.0), cond("c", "2", 0.25, 2.0)})}});
}

TEST_F(ruleDialogTest, duplicateConditionsOnLoadingKeepTheLaterOneAndShowTwoLines)
{
    // x y appears twice. Both lines show, and both open the later entry with 0.2 and 3.0.
    kb->add_rule(symbol("R"), body("t", {cond("x", "y", 0.1, 1.0), cond("q", "r", 0.5, 1.0), cond("x", "y", 0.2, 3.0)}));
    openForm();

    // Confirmed unchanged: the store holds the later duplicate, at the end.
    newLines();
    editRule("R", [](ruleDialog& d) {
        EXPECT_EQ(rowsOf(conditionLines(d)), (std::vector<std::string>{"q\tr", "x\ty", "x\ty"}));
        click(d.ok_ctl);
    });
    // Confirming logs the duplicate's replacement before the rule's, and the store keeps only the
    // later x y after q r.
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Replace existing: x y", "Replace existing: R"}));
    expectRules(storedRules(), {{"R", body("t", {cond("q", "r", 0.5, 1.0), cond("x", "y", 0.2, 3.0)})}});

    // The form stays open. Deleting and adding "R" again gives the second part the same duplicate
    // start.
    kb->delete_rule(symbol("R"));
    kb->add_rule(symbol("R"), body("t", {cond("x", "y", 0.1, 1.0), cond("q", "r", 0.5, 1.0), cond("x", "y", 0.2, 3.0)}));
    editRule("R", [](ruleDialog& d) {
        for (int line : {1, 2})
            editLine(d, line, [](ruleConditionDialog& c) {
                EXPECT_EQ(c.realControlThreshold_ctl->getText(), "0.2");
                EXPECT_EQ(c.realControlWeight_ctl->getText(), "3.0");
                click(c.cancel_ctl);
            });
        clickRow(conditionLines(d), 2);
        click(d.baseOverviewListBox_ctl->delete_ctl);
        EXPECT_EQ(rowsOf(conditionLines(d)), (std::vector<std::string>{"q\tr", "x\ty"}));
        // The remaining equal line has no entry behind it any more.
        clickRow(conditionLines(d), 1);
        expectEditOpensNothing(d);
        click(d.baseOverviewListBox_ctl->delete_ctl);
        EXPECT_EQ(rowsOf(conditionLines(d)), (std::vector<std::string>{"q\tr", "x\ty"}));
        // The next refill drops it.
        editLine(d, 0, [](ruleConditionDialog& c) { click(c.ok_ctl); });
        EXPECT_EQ(rowsOf(conditionLines(d)), std::vector<std::string>{"q\tr"});
        click(d.ok_ctl);
    });
    expectRules(storedRules(), {{"R", body("t", {cond("q", "r", 0.5, 1.0)})}});
}

// A tab in a name makes the row text indistinguishable by splitting: getRowAt returns three
// columns. Edit and Delete still reach the right condition, so they must not rely on splitting the
// row text.
TEST_F(ruleDialogTest, aTabInsideANameReadsBackSplitYetEditAndDeleteFindItsCondition)
{
    kb->add_rule(symbol("R"), body("t", {cond("a\tb", "v", 0.5, 1.0), cond("p", "q", 0.5, 1.0)}));
    openForm();
    editRule("R", [](ruleDialog& d) {
        ASSERT_EQ(rowsOf(conditionLines(d)), (std::vector<std::string>{"a\tb\tv", "p\tq"}));
        EXPECT_EQ(conditionLines(d)->getRowAt(0), (std::vector<std::string>{"a", "b", "v"}));
        editLine(d, 0, [](ruleConditionDialog& c) {
            EXPECT_EQ(c.factControl_ctl->editName_ctl->getText(), "a\tb");
            type(c.realControlWeight_ctl, "2");
            click(c.ok_ctl);
        });
        click(d.ok_ctl);
    });
    // The edited condition moves to the end, as every replaced condition does.
    expectRules(storedRules(), {{"R", body("t", {cond("p", "q", 0.5, 1.0), cond("a\tb", "v", 0.5, 2.0)})}});

    editRule("R", [](ruleDialog& d) {
        clickRow(conditionLines(d), 0);
        EXPECT_EQ(conditionLines(d)->getSelectedItems(), std::vector<std::string>{"a\tb\tv"});
        click(d.baseOverviewListBox_ctl->delete_ctl);
        EXPECT_EQ(rowsOf(conditionLines(d)), std::vector<std::string>{"p\tq"});
        click(d.ok_ctl);
    });
    expectRules(storedRules(), {{"R", body("t", {cond("p", "q", 0.5, 1.0)})}});
}

// An empty name and value give the row "\t". Edit still finds the empty fact with its threshold
// 0.5, and Delete removes only that row.
TEST_F(ruleDialogTest, anEmptyNameAndValueReadBackAsTwoTextsSoEditAndDeleteWork)
{
    kb->add_rule(symbol("R"), body("t", {cond("", "", 0.5, 1.0), cond("", "v", 0.25, 1.0)}));
    openForm();
    editRule("R", [](ruleDialog& d) {
        ASSERT_EQ(rowsOf(conditionLines(d)), (std::vector<std::string>{"\t", "\tv"}));
        editLine(d, 0, [](ruleConditionDialog& c) {
            EXPECT_EQ(c.factControl_ctl->getFact(), fact(symbol(""), symbol("")));
            EXPECT_EQ(c.realControlThreshold_ctl->getText(), "0.5");
            click(c.cancel_ctl);
        });
        clickRow(conditionLines(d), 0);
        click(d.baseOverviewListBox_ctl->delete_ctl);
        EXPECT_EQ(rowsOf(conditionLines(d)), std::vector<std::string>{"\tv"});
        click(d.ok_ctl);
    });
    expectRules(storedRules(), {{"R", body("t", {cond("", "v", 0.25, 1.0)})}});
}

// Adds, edits and deletes conditions, changes the tag and mode, then cancels. The condition edit
// still logs its replacement, but the store and the rule list keep the original.
TEST_F(ruleDialogTest, cancelAfterConditionChangesLeavesTheStoredRuleAsItWas)
{
    const rule_body original = body("t", {cond("a", "1", 0.5, 1.0), cond("b", "2", 0.5, 1.0)});
    kb->add_rule(symbol("R"), original);
    openForm();
    newLines();
    editRule("R", [](ruleDialog& d) {
        newCondition(d, [](ruleConditionDialog& c) { click(c.ok_ctl); });
        editLine(d, 0, [](ruleConditionDialog& c) {
            type(c.realControlWeight_ctl, "7");
            click(c.ok_ctl);
        });
        clickRow(conditionLines(d), 2);
        click(d.baseOverviewListBox_ctl->delete_ctl);
        type(d.editTag_ctl, "changed");
        clickRadio(d.radioButtonOr_ctl);
        click(d.cancel_ctl);
    });
    EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: a 1"});
    expectRules(storedRules(), {{"R", original}});
    EXPECT_EQ(rowsOf(ruleLines()), std::vector<std::string>{"R"});
}

// The refused "high" leaves the store empty and the dialog open. A relevance of " 0.9 " with
// spaces around it is then accepted.
TEST_F(ruleDialogTest, aRelevanceThatIsNoRealIsRefusedAndTheDialogStaysOpen)
{
    openForm();
    std::shared_ptr<guiTest::messageBoxRecord> refusal;
    onRuleDialog([&](ruleDialog& d) {
        type(d.realControlRelevance_ctl, "high");
        refusal = guiTest::answerNextMessageBox(1);
        click(d.ok_ctl);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(storedRules().empty());
        type(d.realControlRelevance_ctl, " 0.9 ");
        click(d.ok_ctl);
    });
    clickNew();
    ASSERT_TRUE(refusal && refusal->shown);
    EXPECT_EQ(refusal->title, "Invalid Input");
    ASSERT_EQ(storedRules().size(), 1u);
    EXPECT_EQ(storedRules()[0].second.relevance(), 0.9);
}

// Builds a rule with two conditions from the form and reads it back with loop_rule. "1e-1" is
// stored as 0.1, and the seen list proves exactly one rule reached the knowledge base.
TEST_F(ruleDialogTest, theWholeRoadFromTheFormToTheKnowledgeBase)
{
    openForm();
    newLines();
    onRuleDialog([](ruleDialog& d) {
        newCondition(d, [](ruleConditionDialog& c) {
            type(c.factControl_ctl->editName_ctl, "colour");
            type(c.factControl_ctl->editValue_ctl, "red");
            type(c.realControlThreshold_ctl, "0.5");
            type(c.realControlWeight_ctl, "2");
            click(c.ok_ctl);
        });
        newCondition(d, [](ruleConditionDialog& c) {
            type(c.factControl_ctl->editName_ctl, "Shape");
            type(c.factControl_ctl->editValue_ctl, "round");
            type(c.realControlThreshold_ctl, "0.25");
            type(c.realControlWeight_ctl, "1e-1");
            click(c.ok_ctl);
        });
        EXPECT_EQ(rowsOf(conditionLines(d)), (std::vector<std::string>{"colour\tred", "Shape\tround"}));
        type(d.editName_ctl, "apple");
        type(d.editDomain_ctl, "fruit");
        type(d.editTag_ctl, "Apple");
        type(d.editDescription_ctl, "Round and red");
        type(d.realControlRelevance_ctl, "0.8");
        clickRadio(d.radioButtonOr_ctl);
        click(d.ok_ctl);
    });
    clickNew();
    EXPECT_TRUE(newLines().empty());

    std::vector<std::string> seen;
    // The callback checks every field of each rule it is given against the expected apple rule.
    kb->loop_rule([&](symbol name, symbol domain, symbol tag, const std::string& description,
                      const std::vector<condition>& conditions, double relevance, mode_type mode) {
        seen.push_back(name.str() + "|" + domain.str() + "|" + tag.str() + "|" + description);
        expectRules({{name.str(), rule_body(domain, tag, description, conditions, relevance, mode)}},
                    {{"apple", rule_body(symbol("fruit"), symbol("Apple"), "Round and red",
                                         {cond("colour", "red", 0.5, 2.0), cond("Shape", "round", 0.25, 0.1)}, 0.8,
                                         mode_type::or_mode)}});
        return true;
    });
    EXPECT_EQ(seen, std::vector<std::string>{"apple|fruit|Apple|Round and red"});
    EXPECT_EQ(rowsOf(ruleLines()), std::vector<std::string>{"apple"});
}
