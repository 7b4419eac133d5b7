/*
 * Drives the rules overview form through its buttons and list against the in-memory knowledge
 * base, checking the rows it shows, the rules it stores and the lines it writes. Each test adds
 * rules through kb before openForm, since the list is filled when the form opens and is not
 * reloaded when kb changes later. A rule dialog is answered by an action queued with onRuleDialog
 * or editRule before the click that opens it. newLines is called once to drop earlier lines, so
 * its next call holds only those of the step in between.
 */
#include <QMdiSubWindow>

#include "button.h"
#include "editControl.h"
#include "groupBox.h"
#include "rulesEditorFixture.h"

using namespace orlun;
using namespace rulesTest;

using rulesOverviewFormTest = rulesEditorFixture;

TEST_F(rulesOverviewFormTest, displayWritesItsLineAndListsTheRuleNamesSorted)
{
    // Added out of order, so the sorted rows come from the form and not from storage order.
    kb->add_rule(symbol("b"), body("t1"));
    kb->add_rule(symbol("A"), body("t2"));
    kb->add_rule(symbol("c"), body("t3"));
    newLines();
    openForm();
    EXPECT_EQ(newLines(), std::vector<std::string>{"Display rules overview form"});
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->getText(), "Rules Overview");
    EXPECT_EQ(form->baseOverviewListBox_ctl->groupBox_ctl->getText(), "Rules");
    // The list box sits directly on the form, not inside another widget.
    EXPECT_EQ(form->baseOverviewListBox_ctl->parentWidget(), form.data());
    EXPECT_EQ(form->getDefaultButton(), form->ok_ctl);
    EXPECT_EQ(form->ok_ctl->getText(), "&OK");
    EXPECT_EQ(form->cancel_ctl->getText(), "Cancel");
    EXPECT_EQ(form->help_ctl->getText(), "&Help");
    EXPECT_EQ(rowsOf(ruleLines()), (std::vector<std::string>{"A", "b", "c"}));
}

TEST_F(rulesOverviewFormTest, anEmptyKnowledgeBaseGivesAnEmptyListAndEditAndDeleteDoNothing)
{
    openForm();
    EXPECT_EQ(ruleLines()->getCount(), 0);
    // With no rows nothing can be selected, so neither button opens a dialog.
    guiTest::clickOpensNothing(form, "Edit");
    guiTest::clickOpensNothing(form, "Delete");
    EXPECT_TRUE(storedRules().empty());
}

TEST_F(rulesOverviewFormTest, editAndDeleteWithoutASelectionDoNothing)
{
    kb->add_rule(symbol("A"), body("t"));
    openForm();
    guiTest::clickOpensNothing(form, "Edit");
    guiTest::clickOpensNothing(form, "Delete");
    EXPECT_EQ(rowsOf(ruleLines()), std::vector<std::string>{"A"});
    EXPECT_EQ(storedRules().size(), 1u);
}

TEST_F(rulesOverviewFormTest, twoRulesWithOneNameEditAndReplaceAndDeleteTheFirstInStorageOrder)
{
    kb->add_rule(symbol("A"), body("first"));
    kb->add_rule(symbol("B"), body("b"));
    // Storage now holds first A, B, second A; the rows are sorted by name, so both A rows come
    // first.
    kb->add_rule(symbol("A"), body("second"));
    openForm();
    EXPECT_EQ(rowsOf(ruleLines()), (std::vector<std::string>{"A", "A", "B"}));

    // Either row opens the first rule named A; saving it replaces only that one.
    clickRow(ruleLines(), 1);
    // Both rows map to the first A in storage, which the tag shows. Saving removes that rule and
    // appends the edited one, so storage becomes B, second A, third A.
    onRuleDialog([](ruleDialog& d) {
        EXPECT_EQ(d.editTag_ctl->getText(), "first");
        type(d.editTag_ctl, "third");
        click(d.ok_ctl);
    });
    newLines();
    clickEdit();
    EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: A"});
    expectRules(storedRules(), {{"B", body("b")}, {"A", body("second")}, {"A", body("third")}});
    EXPECT_EQ(rowsOf(ruleLines()), (std::vector<std::string>{"A", "A", "B"}));

    // Delete on either row removes the first rule named A and the selected row.
    clickRow(ruleLines(), 1);
    // Row 1 again means the first A in storage, now the one tagged second, so only third remains;
    // the selection is cleared and nothing is written.
    clickDelete();
    expectRules(storedRules(), {{"B", body("b")}, {"A", body("third")}});
    EXPECT_EQ(rowsOf(ruleLines()), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(ruleLines()->getSelectedIndices().empty());
    EXPECT_TRUE(newLines().empty());
}

TEST_F(rulesOverviewFormTest, deleteLeavesTheRowWhenTheKnowledgeBaseHasNoSuchRule)
{
    kb->add_rule(symbol("A"), body("t"));
    openForm();
    // The rule goes while the form is open; the list keeps its row, and Delete, finding no rule
    // named A, leaves the row in place.
    kb->delete_rule(symbol("A"));
    clickRow(ruleLines(), 0);
    clickDelete();
    EXPECT_EQ(rowsOf(ruleLines()), std::vector<std::string>{"A"});
}

TEST_F(rulesOverviewFormTest, aRenamedRuleIsAddedAndTheOldOneStaysOrReplacesTheRuleOfTheNewName)
{
    kb->add_rule(symbol("A"), body("a"));
    kb->add_rule(symbol("B"), body("b"));
    openForm();
    newLines();

    // A new name: added at the end, nothing written.
    editRule("A", [](ruleDialog& d) {
        // A name no rule has: A stays and a copy of its body is appended as C.
        type(d.editName_ctl, "C");
        click(d.ok_ctl);
    });
    EXPECT_TRUE(newLines().empty());
    expectRules(storedRules(), {{"A", body("a")}, {"B", body("b")}, {"C", body("a")}});
    EXPECT_EQ(rowsOf(ruleLines()), (std::vector<std::string>{"A", "B", "C"}));

    // The name of another rule: that rule is replaced.
    editRule("A", [](ruleDialog& d) {
        // The old B is removed and the new B, holding A's body, is appended after C; A itself
        // still stays.
        type(d.editName_ctl, "B");
        click(d.ok_ctl);
    });
    EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: B"});
    expectRules(storedRules(), {{"A", body("a")}, {"C", body("a")}, {"B", body("a")}});
    EXPECT_EQ(rowsOf(ruleLines()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(rulesOverviewFormTest, cancellingOrClosingTheRuleDialogChangesNothing)
{
    kb->add_rule(symbol("A"), body("a"));
    openForm();
    newLines();
    editRule("A", [](ruleDialog& d) {
        type(d.editName_ctl, "Z");
        click(d.cancel_ctl);
    });
    // Queued before clickNew, which opens this dialog; closing the window counts as cancelling.
    onRuleDialog([](ruleDialog& d) {
        type(d.editName_ctl, "Y");
        d.close();
    });
    clickNew();
    expectRules(storedRules(), {{"A", body("a")}});
    EXPECT_EQ(rowsOf(ruleLines()), std::vector<std::string>{"A"});
    EXPECT_TRUE(newLines().empty());
}

TEST_F(rulesOverviewFormTest, closingARecordedFormRetractsItAndWritesItsLine)
{
    // Each way of closing destroys the form; only a form the task window recorded writes the line.
    const std::vector<std::pair<std::string, bool>> cases{
        {"OK", true}, {"Cancel", true}, {"title bar", true}, {"unrecorded", false}};
    // A recorded form is one pushed on rulesOverviewFormInstances; the unrecorded case skips that
    // and so writes no closing line.
    for (const auto& [how, recorded] : cases) {
        SCOPED_TRACE(how);
        rulesOverviewForm* const opened = openForm();
        if (recorded)
            window->rulesOverviewFormInstances.push_back(opened);
        newLines();
        if (how == "OK")
            click(form->ok_ctl);
        else if (how == "Cancel")
            click(form->cancel_ctl);
        else
            form->subWindow()->close();
        // form turns null once the form object is destroyed; the wait covers a destruction that
        // comes later than the click.
        ASSERT_TRUE(guiTest::waitUntil([&] { return form.isNull(); }));
        EXPECT_EQ(newLines(), recorded ? std::vector<std::string>{"Closing rules overview form."}
                                       : std::vector<std::string>{});
        // Afterwards the form is no longer recorded, so retracting it again finds nothing.
        EXPECT_FALSE(window->retractRulesOverviewForm(opened));
    }
}

TEST_F(rulesOverviewFormTest, aDeletedRuleIsGoneFromAReopenedForm)
{
    kb->add_rule(symbol("A"), body("a"));
    kb->add_rule(symbol("B"), body("b"));
    openForm();
    clickRow(ruleLines(), 0);
    clickDelete();
    form->close();
    ASSERT_TRUE(guiTest::waitUntil([&] { return form.isNull(); }));
    // The knowledge base kept the deletion, so the reopened form, listing it afresh, lacks A.
    openForm();
    EXPECT_EQ(rowsOf(ruleLines()), std::vector<std::string>{"B"});
}

TEST_F(rulesOverviewFormTest, aNameHoldingATabCanBeEditedAndDeletedLikeAnyOther)
{
    // The tab stays part of the row text and of the name field, and Delete still finds the rule by
    // it.
    kb->add_rule(symbol("a\tb"), body("t"));
    kb->add_rule(symbol("c"), body("u"));
    openForm();
    EXPECT_EQ(rowsOf(ruleLines()), (std::vector<std::string>{"a\tb", "c"}));
    editRule("a\tb", [](ruleDialog& d) {
        EXPECT_EQ(d.editName_ctl->getText(), "a\tb");
        EXPECT_EQ(d.editTag_ctl->getText(), "t");
        click(d.cancel_ctl);
    });
    clickRow(ruleLines(), 0);
    clickDelete();
    EXPECT_EQ(rowsOf(ruleLines()), std::vector<std::string>{"c"});
    expectRules(storedRules(), {{"c", body("u")}});
}
