/*
 * Tests frameDialog, the object editor opened with Edit from the facts form. It lists an object's
 * slots as tab-joined name and value rows and edits them through slotDialog, opened with New or
 * Edit. editObject stores a frame under one shared object ID, opens the form and selects that
 * object. It then runs a callback while the modal frameDialog is open; nested slotEdit calls do
 * the same for slotDialog. The tests cover how rows are matched by name and value, which log lines
 * appear, the order slots are written back in on OK, that Cancel or close keeps the store
 * unchanged, and the dialog-unit layout.
 */
#include <QLabel>

#include "dialogUnits.h"
#include "editControl.h"
#include "checkButton.h"
#include "factControl.h"
#include "factsEditorFixture.h"
#include "frameDialog.h"
#include "groupBox.h"
#include "realControl.h"
#include "slotDialog.h"

using namespace orlun;
using namespace factsEditorTest;

namespace {

// Every test stores its frame under this one ID. Tests that loop delete the frame first so each
// case starts from the given slots.
const symbol objectID("thing");

struct objectDialogTest : factsFormFixture {
    // Stores the object, opens the form on it and runs inside on its object dialog.
    void editObject(const std::vector<slot>& slots, const std::function<void(frameDialog*)>& inside)
    {
        store->append_frame(objectID, slots);
        openForm();
        // The result is discarded so that later newLines() checks see only the lines produced
        // after the form opened.
        newLines();
        clickRow(objects(), objectID.str());
        inModal<frameDialog>(form, "Edit", inside);
    }

    // Yields an empty vector when no frame is stored under the ID.
    std::vector<slot> storedSlots() const { return store->firstFrame(objectID).value_or(std::vector<slot>{}); }
};

listBox* slotList(frameDialog* d)
{
    // The slot list lives inside the overview user control rather than directly on the dialog.
    return d->baseOverviewListBox_ctl->getListBox();
}

void typeInto(editControl* field, const char* text)
{
    // Selecting everything first makes the typed text replace the field's content instead of being
    // appended to it.
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Opens the slot dialog for the line with text through Edit, or for a new slot
// through New when text is empty, and runs inside on it.
void slotEdit(frameDialog* d, const std::string& text, const std::function<void(slotDialog*)>& inside)
{
    if (!text.empty())
        clickRow(slotList(d), text);
    inModal<slotDialog>(d, text.empty() ? "New" : "Edit", inside);
}

} // namespace

TEST_F(objectDialogTest, duplicateSlotsGiveOneLineEachButOneRowAndTheLaterSlotWins)
{
    const slot a = native("n", "v", 0.5);
    const slot b = native("m", "w", 1.0);
    const slot a2 = derived("n", "v", 0.9);
    editObject({a, b, a2}, [&](frameDialog* d) {
        // Three slots give three lines, although a and a2 share the pair n v. The m w line comes
        // first even though n v was stored first.
        EXPECT_EQ(rowsOf(slotList(d)), (std::vector<std::string>{"m\tw", "n\tv", "n\tv"}));
        // Opening the dialog logs the duplicate pair once.
        EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: n v"});
        clickButton(d, "OK");
    });
    // Only the later slot of the pair survives OK, so a2 replaces a, and the replacement is
    // written after b.
    EXPECT_TRUE(identicalSlots(storedSlots(), {b, a2}));
}

TEST_F(objectDialogTest, deleteOnOneOfTwoEqualLinesRemovesTheRowAndTheOtherLineThenMatchesNothing)
{
    const slot a = native("n", "v", 0.5);
    const slot b = native("m", "w", 1.0);
    editObject({a, b, derived("n", "v", 0.9)}, [&](frameDialog* d) {
        // The second argument picks the second of the two equal n v lines.
        clickRow(slotList(d), "n\tv", 1);
        clickButton(d, "Delete");
        EXPECT_EQ(rowsOf(slotList(d)), (std::vector<std::string>{"m\tw", "n\tv"}));

        clickRow(slotList(d), "n\tv");
        clickButton(d, "Delete");
        // The remaining n v line no longer matches any row, so Delete leaves it in place.
        EXPECT_EQ(rowsOf(slotList(d)), (std::vector<std::string>{"m\tw", "n\tv"}));
        clickRow(slotList(d), "n\tv");
        clickOpensNothing(d, "Edit");

        // An empty text opens New. The slot gets only a name and value, so the stored result shows
        // the defaults: CF 0.0 and not derived.
        slotEdit(d, "", [](slotDialog* s) {
            typeInto(s->factControl_ctl->editName_ctl, "x");
            typeInto(s->factControl_ctl->editValue_ctl, "y");
            clickButton(s, "OK");
        });
        // After New, the list no longer shows the stale n v line.
        EXPECT_EQ(rowsOf(slotList(d)), (std::vector<std::string>{"m\tw", "x\ty"}));
        clickButton(d, "OK");
    });
    EXPECT_TRUE(identicalSlots(storedSlots(), {b, native("x", "y", 0.0)}));
    // Besides the duplicate report at open, OK logs that the object's stored frame is replaced.
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Replace existing: n v", "Replace existing: thing"}));
}

TEST_F(objectDialogTest, anEditThatChangesOnlyTheCFOrTheDerivedMarkReplacesTheRowAtTheEnd)
{
    struct editCase {
        const char* what;
        slot before;
        std::function<void(slotDialog*)> change;
        slot after;
    };
    const std::vector<editCase> cases{
        {"CF", native("n", "v", 0.5),
         [](slotDialog* s) { typeInto(s->realControlCertaintyFactor_ctl, "0.25"); },
         native("n", "v", 0.25)},
        {"derived mark", derived("n", "v", 0.5),
         [](slotDialog* s) { QTest::mouseClick(s->checkBoxDerived_ctl, Qt::LeftButton); },
         native("n", "v", 0.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store->delete_frame(objectID);
        const slot other = native("m", "w", 1.0);
        editObject({c.before, other}, [&](frameDialog* d) {
            slotEdit(d, "n\tv", [&](slotDialog* s) {
                c.change(s);
                clickButton(s, "OK");
            });
            EXPECT_EQ(rowsOf(slotList(d)), (std::vector<std::string>{"m\tw", "n\tv"}));
            EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: n v"});
            clickButton(d, "OK");
        });
        // The changed slot is written after the other slot, even though it was stored first.
        EXPECT_TRUE(identicalSlots(storedSlots(), {other, c.after}));
        // The form is closed so that the next case's editObject opens a fresh one.
        form->close();
    }
}

TEST_F(objectDialogTest, theNameAndValueDecideWhichRowAnEditOrNewSlotReplaces)
{
    const slot a = native("n", "v", 0.5);
    const slot b = native("m", "w", 1.0);
    editObject({a, b}, [&](frameDialog* d) {
        // A pair that no row has: a new row beside the edited one.
        slotEdit(d, "n\tv", [](slotDialog* s) {
            // Only the name changes. The value v and CF 0.5 carry over, which is why the final
            // store holds n2 v 0.5.
            typeInto(s->factControl_ctl->editName_ctl, "n2");
            clickButton(s, "OK");
        });
        EXPECT_EQ(rowsOf(slotList(d)), (std::vector<std::string>{"m\tw", "n\tv", "n2\tv"}));
        EXPECT_TRUE(newLines().empty());

        // Another row's pair: that row is replaced, the edited one stays.
        slotEdit(d, "n2\tv", [](slotDialog* s) {
            typeInto(s->factControl_ctl->editName_ctl, "m");
            typeInto(s->factControl_ctl->editValue_ctl, "w");
            typeInto(s->realControlCertaintyFactor_ctl, "0.3");
            clickButton(s, "OK");
        });
        // The list still shows n2 v because the edited row stays, and the m w line stands for the
        // row replaced with CF 0.3.
        EXPECT_EQ(rowsOf(slotList(d)), (std::vector<std::string>{"m\tw", "n\tv", "n2\tv"}));
        EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: m w"});

        // New with an existing pair replaces that row.
        slotEdit(d, "", [](slotDialog* s) {
            typeInto(s->factControl_ctl->editName_ctl, "n");
            typeInto(s->factControl_ctl->editValue_ctl, "v");
            typeInto(s->realControlCertaintyFactor_ctl, "0.8");
            clickButton(s, "OK");
        });
        EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: n v"});
        clickButton(d, "OK");
    });
    // Each replaced row moves to the end: n2 v was added, m w was replaced next, and n v 0.5 was
    // replaced last by 0.8.
    EXPECT_TRUE(identicalSlots(storedSlots(), {native("n2", "v", 0.5), native("m", "w", 0.3), native("n", "v", 0.8)}));
}

TEST_F(objectDialogTest, aNameHoldingATabReadsBackSplitYetEditAndDeleteFindItsRow)
{
    editObject({native("a\tb", "c", 0.5), native("p", "q", 1.0)}, [&](frameDialog* d) {
        ASSERT_EQ(rowsOf(slotList(d)), (std::vector<std::string>{"a\tb\tc", "p\tq"}));
        // The row text is split on tabs, so a name that holds a tab reads back as three cells
        // rather than two.
        EXPECT_EQ(slotList(d)->getRowAt(0), (std::vector<std::string>{"a", "b", "c"}));
        slotEdit(d, "a\tb\tc", [](slotDialog* s) {
            // The slot dialog still receives the whole name, tab included.
            EXPECT_EQ(s->factControl_ctl->editName_ctl->getText(), "a\tb");
            typeInto(s->realControlCertaintyFactor_ctl, "0.9");
            clickButton(s, "OK");
        });
        EXPECT_EQ(rowsOf(slotList(d)), (std::vector<std::string>{"a\tb\tc", "p\tq"}));
        clickButton(d, "OK");
    });
    // Changing only the CF moves the slot after p q, as in the tests above.
    EXPECT_TRUE(identicalSlots(storedSlots(), {native("p", "q", 1.0), native("a\tb", "c", 0.9)}));

    // The form is still open from editObject, so the object can be selected again and edited a
    // second time.
    clickRow(objects(), objectID.str());
    inModal<frameDialog>(form, "Edit", [](frameDialog* d) {
        clickRow(slotList(d), "a\tb\tc");
        clickButton(d, "Delete");
        EXPECT_EQ(rowsOf(slotList(d)), std::vector<std::string>{"p\tq"});
        clickButton(d, "OK");
    });
    EXPECT_TRUE(identicalSlots(storedSlots(), {native("p", "q", 1.0)}));
}

TEST_F(objectDialogTest, cancelOrTheCloseButtonAfterChangesHandsNothingBack)
{
    const std::vector<slot> slots{native("n", "v", 0.5), derived("m", "w", 1.0)};
    for (bool closeButton : {false, true}) {
        SCOPED_TRACE(closeButton ? "close button" : "Cancel");
        store->delete_frame(objectID);
        editObject(slots, [&](frameDialog* d) {
            // The object is renamed, a slot is deleted and an empty New slot is accepted before
            // the dialog is dismissed.
            typeInto(d->editObject_ctl, "other");
            clickRow(slotList(d), "n\tv");
            clickButton(d, "Delete");
            slotEdit(d, "", [](slotDialog* s) { clickButton(s, "OK"); });
            if (closeButton)
                d->close();
            else
                clickButton(d, "Cancel");
            EXPECT_FALSE(d->isVisible());
        });
        // The rename to other is not applied either: the store still holds only the original ID.
        EXPECT_EQ(storedIDs(), std::vector<std::string>{"thing"});
        EXPECT_TRUE(identicalSlots(storedSlots(), slots));
        EXPECT_TRUE(newLines().empty());
        form->close();
    }
}

TEST_F(objectDialogTest, isLaidOutInDialogUnitsWithTheButtonsAtTheBottomRight)
{
    editObject({native("n", "v", 0.5)}, [](frameDialog* d) {
        EXPECT_EQ(d->getText(), "Frame Dialog");
        EXPECT_EQ(d->size(), dialogUnits::size(280, 184));
        EXPECT_EQ(d->baseOverviewListBox_ctl->groupBox_ctl->getText(), "Slots");
        EXPECT_EQ(d->baseOverviewListBox_ctl->geometry(), dialogUnits::rect(20, 30, 240, 120));
        EXPECT_EQ(d->getDefaultButton(), d->ok_ctl);
        auto* label = guiTest::findByText<QLabel>(d, "Object ID");
        ASSERT_NE(label, nullptr);
        // The label must be wide enough for its whole text and must end to the left of the ID
        // field.
        EXPECT_LE(label->sizeHint().width(), label->width());
        EXPECT_LT(label->geometry().right(), d->editObject_ctl->x());
        for (button* b : {d->cancel_ctl, d->help_ctl}) {
            EXPECT_EQ(b->y(), d->ok_ctl->y());
            EXPECT_EQ(b->size(), dialogUnits::size(56, 16));
        }
        clickButton(d, "Help");
        // Help does not close the dialog.
        EXPECT_TRUE(d->isVisible());
    });
}
