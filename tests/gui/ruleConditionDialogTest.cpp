/*
 * Tests the condition dialog that a rule dialog opens from its New or Edit button. onCondition
 * builds the chain: it stores a rule "R" when a condition is given and opens it by Edit, or else
 * starts a new rule from the form. The test's action runs in the condition dialog, and the rule
 * dialog is then confirmed. Results are read back from the store, so each test sees what the whole
 * chain handed on. Blank real fields become 0.0, text that is no real is refused, and Cancel or
 * the close button change nothing.
 */
#include "button.h"
#include "editControl.h"
#include "groupBox.h"
#include "realControl.h"
#include "rulesEditorFixture.h"

using namespace orlun;
using namespace rulesTest;

namespace {

// Opens a new rule, runs action on a condition dialog opened by New or, with a
// stored condition, by Edit, and confirms the rule.
struct ruleConditionDialogTest : rulesEditorFixture {
    // The condition handler is registered before the click that opens the condition dialog, and
    // the rule handler before clickNew. Each dialog opens modally inside that click, so a handler
    // registered afterwards would come too late.
    void onCondition(std::optional<condition> stored, std::function<void(ruleConditionDialog&)> action)
    {
        if (stored)
            kb->add_rule(symbol("R"), body("t", {*stored}));
        openForm();
        // The action and the edit flag are captured by value, because this lambda runs later,
        // inside editRule or onRuleDialog.
        auto inRule = [action = std::move(action), edit = stored.has_value()](ruleDialog& d) {
            onConditionDialog(action);
            if (edit) {
                clickRow(conditionLines(d), 0);
                click(d.baseOverviewListBox_ctl->edit_ctl);
            } else {
                click(d.baseOverviewListBox_ctl->new_ctl);
            }
            // The rule dialog's OK hands the edited conditions to the store. Without it,
            // storedConditions would still see the old rule.
            click(d.ok_ctl);
        };
        if (stored)
            editRule("R", inRule);
        else {
            onRuleDialog(inRule);
            clickNew();
        }
    }
    // at(0) throws if no rule was stored, instead of reading past an empty result.
    std::vector<condition> storedConditions() { return storedRules().at(0).second.conditions(); }
};

// Wraps both lists in the same rule so that expectRules' comparison applies to the conditions
// alone.
void expectConditions(const std::vector<condition>& stored, const std::vector<condition>& expected)
{
    expectRules({{"", body("t", stored)}}, {{"", body("t", expected)}});
}

} // namespace

TEST_F(ruleConditionDialogTest, aNewConditionConfirmedAtOnceIsNameValueWithZeroThresholdAndWeight)
{
    // Confirmed at once, the dialog's initial texts "Name" and "Value" become the fact, and the
    // empty threshold and weight fields become 0.0.
    onCondition(std::nullopt, [](ruleConditionDialog& c) {
        EXPECT_EQ(c.getText(), "RuleConditionDialog");
        EXPECT_EQ(c.factControl_ctl->groupBox_ctl->getText(), "Condition");
        EXPECT_EQ(c.factControl_ctl->parentWidget(), &c);
        EXPECT_EQ(c.factControl_ctl->editName_ctl->getText(), "Name");
        EXPECT_EQ(c.factControl_ctl->editValue_ctl->getText(), "Value");
        EXPECT_EQ(c.realControlThreshold_ctl->getText(), "");
        EXPECT_EQ(c.realControlWeight_ctl->getText(), "");
        EXPECT_NE(guiTest::findByText(&c, "Threshold:"), nullptr);
        EXPECT_NE(guiTest::findByText(&c, "Weight:"), nullptr);
        EXPECT_EQ(c.getDefaultButton(), c.ok_ctl);
        EXPECT_EQ(c.help_ctl->getText(), "&Help");
        click(c.ok_ctl);
        EXPECT_FALSE(c.isVisible());
    });
    expectConditions(storedConditions(), {cond("Name", "Value", 0.0, 0.0)});
}

TEST_F(ruleConditionDialogTest, anEditedConditionShowsItsFactThresholdAndWeight)
{
    // Leading and trailing spaces in name and value survive. A weight of -2.0 shows as "-2.0", and
    // typing "1.5e0" over it stores 1.5.
    onCondition(cond(" colour", "red ", 0.1, -2.0), [](ruleConditionDialog& c) {
        EXPECT_EQ(c.factControl_ctl->editName_ctl->getText(), " colour");
        EXPECT_EQ(c.factControl_ctl->editValue_ctl->getText(), "red ");
        EXPECT_EQ(c.realControlThreshold_ctl->getText(), "0.1");
        EXPECT_EQ(c.realControlWeight_ctl->getText(), "-2.0");
        type(c.realControlWeight_ctl, "1.5e0");
        click(c.ok_ctl);
    });
    expectConditions(storedConditions(), {cond(" colour", "red ", 0.1, 1.5)});
}

TEST_F(ruleConditionDialogTest, textThatIsNoRealIsRefusedAndTheDialogStaysOpenUntilCorrected)
{
    std::shared_ptr<guiTest::messageBoxRecord> refusal;
    onCondition(std::nullopt, [&](ruleConditionDialog& c) {
        // The condition dialog's parent is the rule dialog. Its list count shows whether a
        // condition was handed on.
        auto* ruleLines = dynamic_cast<ruleDialog*>(c.parentWidget())->baseOverviewListBox_ctl->getListBox();
        type(c.realControlThreshold_ctl, "none");
        refusal = guiTest::answerNextMessageBox(1);
        click(c.ok_ctl);
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(c.realControlThreshold_ctl->getText(), "none");
        EXPECT_EQ(ruleLines->getCount(), 0);
        type(c.realControlThreshold_ctl, "0.25");
        // A whitespace-only weight is accepted as 0.0, so the second OK goes through with
        // threshold 0.25.
        type(c.realControlWeight_ctl, "   ");
        click(c.ok_ctl);
        EXPECT_EQ(ruleLines->getCount(), 1);
    });
    ASSERT_TRUE(refusal && refusal->shown);
    EXPECT_EQ(refusal->title, "Invalid Input");
    EXPECT_NE(refusal->text.find("none"), std::string::npos);
    expectConditions(storedConditions(), {cond("Name", "Value", 0.25, 0.0)});
}

TEST_F(ruleConditionDialogTest, cancelAndTheCloseButtonHandNothingOn)
{
    // Both passes share one fixture, so each ends by closing the form and deleting "R" before
    // onCondition stores it again.
    for (bool byCloseButton : {false, true}) {
        SCOPED_TRACE(byCloseButton ? "close button" : "Cancel");
        onCondition(cond("a", "1", 0.5, 1.0), [&](ruleConditionDialog& c) {
            type(c.factControl_ctl->editName_ctl, "b");
            type(c.realControlThreshold_ctl, "0.9");
            if (byCloseButton)
                c.close();
            else
                click(c.cancel_ctl);
        });
        newLines();
        expectConditions(storedConditions(), {cond("a", "1", 0.5, 1.0)});
        form->close();
        kb->delete_rule(symbol("R"));
    }
}
