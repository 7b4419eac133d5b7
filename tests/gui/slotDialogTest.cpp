/*
 * Tests the slot dialog, which opens only from the object dialog of the facts form. Each test
 * stores one object, thing, with the slots it needs, opens its object dialog with Edit, works in a
 * slot dialog opened with New or with Edit on a row, and confirms the object dialog so the slots
 * it hands back can be read from the store. Slot rows read as name, tab, value. The tests cover
 * the three opening states, refusal of a certainty factor that is no number, removal of the
 * derived mark, exact round trips of reals and the layout.
 */
#include <QLabel>

#include "checkButton.h"
#include "dialogUnits.h"
#include "editControl.h"
#include "factControl.h"
#include "factsEditorFixture.h"
#include "frameDialog.h"
#include "groupBox.h"
#include "textControl.h"
#include "realControl.h"
#include "slotDialog.h"

using namespace orlun;
using namespace factsEditorTest;

namespace {

// The only object the tests store; throughObjectDialog replaces it on each call.
const symbol objectID("thing");

struct slotDialogTest : factsFormFixture {
    // Stores the object with slots, opens it in the object dialog, runs inside
    // there and confirms the object dialog; answers the slots it handed over.
    std::vector<slot> throughObjectDialog(const std::vector<slot>& slots,
                                          const std::function<void(frameDialog*)>& inside)
    {
        // Deleting first makes the object hold exactly slots, even when an earlier pass of a loop
        // stored it.
        store->delete_frame(objectID);
        store->append_frame(objectID, slots);
        // The form is opened once and reused, so a test can call this several times.
        if (!form)
            openForm();
        newLines();
        clickRow(objects(), objectID.str());
        inModal<frameDialog>(form, "Edit", [&](frameDialog* d) {
            inside(d);
            clickButton(d, "OK");
        });
        // When the store has no frame for the object, the answer is an empty list.
        return store->firstFrame(objectID).value_or(std::vector<slot>{});
    }
};

// Runs inside on the slot dialog for the line text (Edit), or for a new slot (New) when text is empty.
void inSlotDialog(frameDialog* d, const std::string& text, const std::function<void(slotDialog*)>& inside)
{
    // Edit works on the selected row, so the row is clicked first.
    if (!text.empty())
        clickRow(d->baseOverviewListBox_ctl->getListBox(), text);
    inModal<slotDialog>(d, text.empty() ? "New" : "Edit", inside);
}

} // namespace

TEST_F(slotDialogTest, opensInOneOfThreeStatesNewNativeOrDerived)
{
    struct stateCase {
        const char* openedFor;
        std::string line; // empty: New
        bool factEnabled;
        std::string name, value, cf;
        bool boxShown, boxTicked;
    };
    // A new slot shows placeholder texts with an empty factor and an unticked box; a native one
    // hides the box; a derived one locks its fact and factor but leaves the box enabled for
    // unticking.
    const stateCase cases[] = {
        {"a new slot", "", true, "Name", "Value", "", true, false},
        {"a native slot", "colour\tred", true, "colour", "red", "0.75", false, false},
        {"a derived slot", "kind\ttool", false, "kind", "tool", "0.3", true, true},
    };
    throughObjectDialog({native("colour", "red", 0.75), derived("kind", "tool", 0.3)}, [&](frameDialog* d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.openedFor);
            inSlotDialog(d, c.line, [&](slotDialog* s) {
                EXPECT_EQ(s->getText(), "Slot Dialog");
                EXPECT_EQ(s->factControl_ctl->groupBox_ctl->getText(), "Slot");
                EXPECT_EQ(s->factControl_ctl->isEnabled(), c.factEnabled);
                EXPECT_EQ(s->realControlCertaintyFactor_ctl->isEnabled(), c.factEnabled);
                EXPECT_EQ(s->factControl_ctl->editName_ctl->getText(), c.name);
                EXPECT_EQ(s->factControl_ctl->editValue_ctl->getText(), c.value);
                EXPECT_EQ(s->realControlCertaintyFactor_ctl->getText(), c.cf);
                EXPECT_EQ(s->checkBoxDerived_ctl->isVisible(), c.boxShown);
                EXPECT_EQ(s->checkBoxDerived_ctl->getChecked(), c.boxTicked);
                EXPECT_TRUE(s->checkBoxDerived_ctl->isEnabled());
                EXPECT_TRUE(s->factControl_ctl->isVisible());
                clickButton(s, "Cancel");
            });
        }
    });
}

TEST_F(slotDialogTest, newWithoutTypingHandsBackTheInitialTextsAsANativeSlotOrADerivedOneWhenTicked)
{
    const auto slots = throughObjectDialog({}, [](frameDialog* d) {
        // OK without typing: the empty factor field comes back as 0.0 and the slot as native.
        inSlotDialog(d, "", [](slotDialog* s) { clickButton(s, "OK"); });
        inSlotDialog(d, "", [](slotDialog* s) {
            // End keeps the placeholder and appends 2, giving Value2; the tick makes the slot
            // derived.
            QTest::keyClick(s->factControl_ctl->editValue_ctl, Qt::Key_End);
            QTest::keyClicks(s->factControl_ctl->editValue_ctl, "2");
            QTest::mouseClick(s->checkBoxDerived_ctl, Qt::LeftButton);
            clickButton(s, "OK");
        });
    });
    EXPECT_TRUE(identicalSlots(slots, {native("Name", "Value", 0.0), derived("Name", "Value2", 0.0)}));
}

TEST_F(slotDialogTest, textThatIsNoRealNumberIsRefusedAndTheDialogStaysOpenUntilCancel)
{
    const slot kept = native("colour", "red", 0.75);
    const auto slots = throughObjectDialog({kept}, [](frameDialog* d) {
        inSlotDialog(d, "colour\tred", [](slotDialog* s) {
            s->factControl_ctl->editValue_ctl->selectAll();
            QTest::keyClicks(s->factControl_ctl->editValue_ctl, "blue");
            s->realControlCertaintyFactor_ctl->selectAll();
            QTest::keyClicks(s->realControlCertaintyFactor_ctl, "high");
            // Queued before OK so the refusal box is answered when it opens; shown records that it
            // did.
            auto refusal = guiTest::answerNextMessageBox(1);
            clickButton(s, "OK");
            ASSERT_TRUE(refusal->shown);
            EXPECT_EQ(refusal->title, "Invalid Input");
            EXPECT_NE(refusal->text.find("\"high\" is not a real number."), std::string::npos) << refusal->text;
            EXPECT_TRUE(s->isVisible());
            EXPECT_EQ(s->factControl_ctl->editValue_ctl->getText(), "blue");
            EXPECT_EQ(s->realControlCertaintyFactor_ctl->getText(), "high");
            clickButton(s, "Cancel");
            EXPECT_FALSE(s->isVisible());
        });
        // Cancel dropped the typed blue as well: the row is unchanged.
        EXPECT_EQ(rowsOf(d->baseOverviewListBox_ctl->getListBox()), std::vector<std::string>{"colour\tred"});
    });
    EXPECT_TRUE(identicalSlots(slots, {kept}));
    // Confirming the object dialog still writes its replace line, though the slots are the same.
    EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: thing"});
}

TEST_F(slotDialogTest, aDerivedSlotCanOnlyLoseItsMark)
{
    const slot tag = derived("kind", "tool", 0.3);
    for (bool untick : {false, true}) {
        SCOPED_TRACE(untick ? "unticked" : "left ticked");
        const auto slots = throughObjectDialog({tag}, [&](frameDialog* d) {
            inSlotDialog(d, "kind\ttool", [&](slotDialog* s) {
                if (untick)
                    QTest::mouseClick(s->checkBoxDerived_ctl, Qt::LeftButton);
                clickButton(s, "OK");
            });
            // Read before the object dialog's OK: the slot dialog's OK alone writes this line,
            // ticked or not.
            EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: kind tool"});
        });
        // Unticking turns the slot native with name, value and factor kept.
        EXPECT_TRUE(identicalSlots(slots, {untick ? native("kind", "tool", 0.3) : tag}));
    }
}

TEST_F(slotDialogTest, anUnchangedCertaintyFactorSurvivesOKBitForBit)
{
    // Reals with no short decimal form, negative zero, a tiny normal and the smallest subnormal
    // double; OK on an unchanged field must give back each exact bit pattern, sign of zero
    // included.
    const std::vector<slot> slots{native("a", "1", 0.1 + 0.2), native("b", "2", 1.0 / 3.0),
                                  native("c", "3", -0.0),      native("d", "4", 1e-300),
                                  native("e", "5", 5e-324),    derived("f", "6", 2.0 / 3.0)};
    const auto handedOver = throughObjectDialog(slots, [&](frameDialog* d) {
        // Each OK moves its row to the end, so one pass in row order restores the order.
        for (const slot& s : slots)
            inSlotDialog(d, s.name().str() + "\t" + s.value().str(),
                         [](slotDialog* dialog) { clickButton(dialog, "OK"); });
    });
    EXPECT_TRUE(identicalSlots(handedOver, slots));
}

TEST_F(slotDialogTest, isLaidOutInDialogUnitsWithNothingCutOff)
{
    throughObjectDialog({}, [](frameDialog* d) {
        inSlotDialog(d, "", [](slotDialog* s) {
            EXPECT_EQ(s->size(), dialogUnits::size(280, 118));
            EXPECT_EQ(s->factControl_ctl->geometry(), dialogUnits::rect(20, 10, 236, 58));
            EXPECT_EQ(s->getDefaultButton(), s->ok_ctl);
            auto* label = guiTest::findByText<QLabel>(s, "Certainty Factor:");
            ASSERT_NE(label, nullptr);
            // Each label must be at least as wide as its text and end before the field beside it,
            // so no text is clipped or covered.
            EXPECT_LE(label->sizeHint().width(), label->width());
            EXPECT_LT(label->geometry().right(), s->realControlCertaintyFactor_ctl->x());
            EXPECT_LE(s->checkBoxDerived_ctl->sizeHint().width(), s->checkBoxDerived_ctl->width());
            for (QLabel* l : {s->factControl_ctl->staticText_ctl, s->factControl_ctl->staticText1_ctl})
                EXPECT_LT(l->geometry().right(), s->factControl_ctl->editName_ctl->x());
            // Cancel and Help line up with OK on one row.
            for (button* b : {s->cancel_ctl, s->help_ctl})
                EXPECT_EQ(b->geometry().top(), s->ok_ctl->geometry().top());
            // Help leaves the dialog open.
            clickButton(s, "Help");
            EXPECT_TRUE(s->isVisible());
        });
    });
}
