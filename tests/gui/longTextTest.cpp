// Texts far longer than a line edit takes by default go through every editor
// unchanged: opening a dialog and pressing OK without an edit keeps them whole.

#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>

#include "editControl.h"
#include "factControl.h"
#include "factsEditorFixture.h"
#include "frameDialog.h"
#include "rulesEditorFixture.h"
#include "slotDialog.h"

using namespace orlun;

namespace {

// Target size for longText: the loop stops once the text reaches it, so every text is at least
// 100,000 characters long before the end marker is appended.
constexpr std::size_t longLength = 100'000;

// A text of about longLength characters that differs from every other one made
// here, with characters outside ASCII, control characters (no line break, which
// would split its log lines) and a marker at its end that a cut loses.
std::string longText(const std::string& seed)
{
    // The seed comes first so that texts with different seeds differ from their first character.
    // The three-character string is built with an explicit length because a literal with an
    // embedded null, read as a C string, would end at that null.
    std::string text = seed + " ä€😀 " + std::string("\0\x01\x7f", 3) + "\u2028\uFEFF ";
    // Each pass appends the current size, so no two chunks are alike and the size only grows,
    // which ends the loop. For example, with seed "rule" a chunk reads like "rule27 ".
    while (text.size() < longLength)
        text += seed + std::to_string(text.size()) + " ";
    // The marker is appended after the loop, so a cut anywhere in the text removes it.
    return text + "<end of " + seed + ">";
}

// Compares without printing the long texts.
void expectLines(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    // ASSERT stops this function when the counts differ, so the loop never indexes past the
    // shorter vector.
    ASSERT_EQ(lines.size(), expected.size());
    // EXPECT_TRUE on == is used instead of EXPECT_EQ, which would print both operands. A failure
    // reports only the line index and the two sizes.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i] == expected[i]) << "line " << i << ": " << lines[i].size() << " characters, expected "
                                             << expected[i].size();
}

// Only gives the test suite its own name. It adds nothing to the facts form fixture.
struct longFactsTest : factsEditorTest::factsFormFixture {};

struct longRulesTest : rulesTest::rulesEditorFixture {};

} // namespace

// Stores one frame with a native and a derived slot, all made of long texts. It confirms each slot
// dialog and then the frame dialog unchanged, and expects the store to equal its earlier snapshot.
TEST_F(longFactsTest, anObjectAndItsSlotsConfirmedUnchangedInBothDialogsStayWhole)
{
    const std::string objectID = longText("object");
    const slot native(fact(symbol(longText("name")), symbol(longText("value"))), 0.75, slot_type::native);
    const slot derived(fact(symbol(longText("derived name")), symbol(longText("derived value"))), 0.5,
                       slot_type::derived);
    store->append_frame(symbol(objectID), {native, derived});
    // Snapshot taken before the form opens, to compare with the frames stored after both dialogs
    // close.
    const std::vector<factsEditorTest::frame> before = storedFrames();
    openForm();
    // The result is dropped, so the check after the dialogs sees only the lines that the edits
    // produce.
    newLines();

    // The row is found by its full long text, so the list must show the ID uncut.
    guiTest::clickRow(objects(), objectID);
    factsEditorTest::inModal<frameDialog>(form, "Edit", [&](frameDialog* d) {
        EXPECT_TRUE(d->editObject_ctl->getText() == objectID);
        listBox* slots = d->baseOverviewListBox_ctl->getListBox();
        for (const slot& s : {native, derived}) {
            // Slot rows show name and value separated by a tab. That joined text selects the slot
            // to edit.
            guiTest::clickRow(slots, s.name().str() + "\t" + s.value().str());
            factsEditorTest::inModal<slotDialog>(d, "Edit", [&](slotDialog* sd) {
                EXPECT_TRUE(sd->factControl_ctl->getFact() == s.getFact());
                // OK without any edit. The slot is still handed back, which is what produces the
                // "Replace existing" line for it.
                guiTest::clickButton(sd, "OK");
            });
        }
        guiTest::clickButton(d, "OK");
    });

    // Each slot replaced its own row, and the object replaced itself.
    expectLines(newLines(), {"Replace existing: " + native.name().str() + " " + native.value().str(),
                             "Replace existing: " + derived.name().str() + " " + derived.value().str(),
                             "Replace existing: " + objectID});
    const std::vector<factsEditorTest::frame> after = storedFrames();
    ASSERT_EQ(after.size(), 1u);
    // The == check keeps a failure from printing 100,000 characters. Only the stored size is
    // printed.
    EXPECT_TRUE(after[0].first == before[0].first) << "object ID of " << after[0].first.size() << " characters";
    EXPECT_TRUE(factsEditorTest::identicalSlots(after[0].second, before[0].second));
}

// Goes through the clipboard and Ctrl+V instead of typed keys, so the whole long text reaches the
// field in one paste.
TEST_F(longFactsTest, aLongTextPastedIntoANewObjectsFieldIsTakenWhole)
{
    const std::string objectID = longText("pasted");
    openForm();
    factsEditorTest::inModal<frameDialog>(form, "New", [&](frameDialog* d) {
        QApplication::clipboard()->setText(QString::fromStdString(objectID));
        // selectAll makes the paste replace the field's initial text rather than insert into it.
        d->editObject_ctl->selectAll();
        QTest::keyClick(d->editObject_ctl, Qt::Key_V, Qt::ControlModifier);
        guiTest::clickButton(d, "OK");
    });
    const std::vector<std::string> ids = storedIDs();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(ids[0] == objectID) << "object ID of " << ids[0].size() << " characters";
}

// The rule counterpart of the first test. Its description also carries a carriage return, line
// feed, quotes and a tab, and nothing may be lost when both dialogs are confirmed unchanged.
TEST_F(longRulesTest, aRuleAndItsConditionConfirmedUnchangedInBothDialogsStayWhole)
{
    const std::string ruleName = longText("rule");
    const condition c(fact(symbol(longText("condition name")), symbol(longText("condition value"))), 0.5, 2.0);
    const rule_body original(symbol(longText("domain")), symbol(longText("tag")),
                             longText("description,\r\n\"quoted\"\tand spaced"), {c}, 0.8, mode_type::or_mode);
    kb->add_rule(symbol(ruleName), original);
    openForm();
    newLines();

    editRule(ruleName, [&](ruleDialog& d) {
        EXPECT_TRUE(d.editDescription_ctl->getText() == original.description());
        guiTest::clickRow(rulesTest::conditionLines(d), c.name().str() + "\t" + c.value().str());
        rulesTest::onConditionDialog([&](ruleConditionDialog& cd) {
            EXPECT_TRUE(cd.factControl_ctl->getFact() == c.getFact());
            rulesTest::click(cd.ok_ctl);
        });
        rulesTest::click(d.baseOverviewListBox_ctl->edit_ctl);
        rulesTest::click(d.ok_ctl);
    });

    // The condition's replacement is logged while the rule dialog is open, so it comes before the
    // rule's own line.
    expectLines(newLines(), {"Replace existing: " + c.name().str() + " " + c.value().str(),
                             "Replace existing: " + ruleName});
    const auto stored = storedRules();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].first == ruleName) << "rule name of " << stored[0].first.size() << " characters";
    const rule_body& b = stored[0].second;
    // On failure, only the lengths of domain, tag and description are printed.
    EXPECT_TRUE(identical(b, original)) << "domain " << b.domain().str().size() << ", tag " << b.tag().str().size()
                                        << ", description " << b.description().size() << " characters";
}
