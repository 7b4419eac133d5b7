/*
 * Drives the facts overview form of a task window through its real buttons and lists, with an
 * in-memory knowledge base behind it. The tests cover how stored object IDs are listed and sorted,
 * what New, Edit and Delete do to the store and to the list, and the lines written to the message
 * window. They also cover closing, resizing, and a display attempt with no knowledge base. Most
 * tests use factsFormFixture, which binds store to the window before openForm is called. objects()
 * reads the form's list each time it is called, so rows can be checked after every change. inModal
 * handles each dialog that a click opens and cancels any dialog a test leaves open.
 */
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "editControl.h"
#include "error.h"
#include "factControl.h"
#include "factsEditorFixture.h"
#include "frameDialog.h"
#include "groupBox.h"
#include "outputSink.h"
#include "realControl.h"
#include "slotDialog.h"
#include "stdioStream.h"
#include "unset.h"

using namespace orlun;
using namespace factsEditorTest;

namespace {

using formTest = factsFormFixture;

} // namespace

TEST_F(formTest, listsTheStoredObjectIDsSortedWithoutRegardToCase)
{
    // The IDs are stored as b, A, c, and the rows come back as A, b, c rather than in storage
    // order.
    for (const char* id : {"b", "A", "c"})
        store->append_frame(symbol(id), {native("n", "v", 1.0)});
    openForm();
    EXPECT_EQ(newLines(), std::vector<std::string>{"Display facts overview form."});
    EXPECT_EQ(form->getText(), "Facts Overview");
    EXPECT_EQ(form->baseOverviewListBox_ctl->groupBox_ctl->getText(), "Objects");
    EXPECT_EQ(form->baseOverviewListBox_ctl->parentWidget(), form);
    ASSERT_NE(form->subWindow(), nullptr);
    EXPECT_EQ(window->mdiArea()->subWindowList().count(), 2); // with the message window
    EXPECT_EQ(rowsOf(objects()), (std::vector<std::string>{"A", "b", "c"}));
    clickRow(objects(), "b");
    // b is stored first but shown second, so the selection index 1 counts rows as shown, not as
    // stored.
    EXPECT_EQ(objects()->getSelectedIndices(), std::vector<int>{1});
}

TEST_F(formTest, anEmptyKnowledgeBaseGivesAnEmptyListWhereEditAndDeleteDoNothing)
{
    openForm();
    EXPECT_EQ(objects()->getCount(), 0);
    // With no rows, neither button may open a dialog.
    clickOpensNothing(form, "Edit");
    clickOpensNothing(form, "Delete");
    inModal<frameDialog>(form, "New", [](frameDialog* d) {
        EXPECT_EQ(d->getText(), "Frame Dialog");
        EXPECT_EQ(d->editObject_ctl->getText(), "Object ID");
        EXPECT_EQ(d->baseOverviewListBox_ctl->getListBox()->getCount(), 0);
    });
    // inModal cancels the frame dialog, because the lambda leaves it open, and a cancelled New
    // stores nothing.
    EXPECT_TRUE(storedFrames().empty());
}

TEST_F(formTest, editAndDeleteWithNothingSelectedDoNothing)
{
    store->append_frame(symbol("car"), {native("wheels", "4", 1.0)});
    openForm();
    clickOpensNothing(form, "Edit");
    clickOpensNothing(form, "Delete");
    EXPECT_EQ(rowsOf(objects()), std::vector<std::string>{"car"});
    EXPECT_EQ(storedIDs(), std::vector<std::string>{"car"});
    // The one line is the form's opening line, so neither button writes a line when nothing is
    // selected.
    EXPECT_EQ(newLines().size(), 1u);
}

TEST_F(formTest, twoObjectsWithOneIDShowTwoRowsThatBothReachTheFirstStoredObject)
{
    const std::vector<slot> first{native("colour", "red", 0.5)};
    const std::vector<slot> second{native("colour", "blue", 0.7)};
    store->append_frame(symbol("x"), first);
    store->append_frame(symbol("y"), {});
    // x is stored first and third, with different slots, so the form has to choose between them.
    store->append_frame(symbol("x"), second);
    openForm();
    EXPECT_EQ(rowsOf(objects()), (std::vector<std::string>{"x", "x", "y"}));

    // Either x row opens the dialog on the first stored x, which has colour red and never the
    // second x's blue. The form finds objects by ID, not by row.
    for (int occurrence : {0, 1}) {
        clickRow(objects(), "x", occurrence);
        inModal<frameDialog>(form, "Edit", [](frameDialog* d) {
            EXPECT_EQ(d->editObject_ctl->getText(), "x");
            EXPECT_EQ(rowsOf(d->baseOverviewListBox_ctl->getListBox()), std::vector<std::string>{"colour\tred"});
        });
    }

    // Deleting through the second x row still removes the first stored x, the red one. The blue x
    // stays and now follows y in storage order.
    clickRow(objects(), "x", 1);
    clickButton(form, "Delete");
    EXPECT_EQ(rowsOf(objects()), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(objects()->getSelectedIndices().empty());
    const auto frames = storedFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].first, "y");
    EXPECT_EQ(frames[1].first, "x");
    EXPECT_TRUE(identicalSlots(frames[1].second, second));
    EXPECT_EQ(newLines().size(), 1u); // only the form's opening line: Delete writes nothing
}

TEST_F(formTest, anObjectOpenedAndConfirmedUnchangedKeepsItsSlotsBitForBitAndMovesToTheEnd)
{
    // The certainty factors would show any rounding or text round trip: 0.1 + 0.2 is not 0.3, a
    // third has no short decimal form, -0.0 differs from 0.0 only in its sign, and 1e-300 lies
    // near the bottom of the double range. The names size and Size differ only in case.
    const std::vector<slot> slots{native("size", "big", 0.1 + 0.2), derived("kind", "tool", 1.0 / 3.0),
                                  native("Size", "big", -0.0), native("age", "old", 1e-300),
                                  derived("a", "b", 0.75)};
    store->append_frame(symbol("hammer"), slots);
    store->append_frame(symbol("saw"), {native("teeth", "many", 1.0)});
    openForm();
    // This drops the form's opening line, so the check below sees only what OK writes.
    newLines();

    clickRow(objects(), "hammer");
    inModal<frameDialog>(form, "Edit", [](frameDialog* d) { clickButton(d, "OK"); });

    // Confirming an existing ID writes one Replace line and appends the frame again. hammer now
    // follows saw in storage, while the sorted list stays the same and loses its selection.
    EXPECT_EQ(newLines(), std::vector<std::string>{"Replace existing: hammer"});
    const auto frames = storedFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].first, "saw");
    EXPECT_EQ(frames[1].first, "hammer");
    EXPECT_TRUE(identicalSlots(frames[1].second, slots));
    EXPECT_EQ(rowsOf(objects()), (std::vector<std::string>{"hammer", "saw"}));
    EXPECT_TRUE(objects()->getSelectedIndices().empty());
}

TEST_F(formTest, aNewIDIsAddedWithoutALineAndAChangedIDLeavesTheOldObject)
{
    store->append_frame(symbol("old"), {native("n", "v", 1.0)});
    openForm();
    newLines();

    // New, then OK without any change: the ID "Object ID" with no slots.
    inModal<frameDialog>(form, "New", [](frameDialog* d) { clickButton(d, "OK"); });
    // A new ID writes no line, unlike a replacement.
    EXPECT_TRUE(newLines().empty());

    clickRow(objects(), "old");
    // Renaming in the dialog adds a frame under the new ID with the old slots and leaves old in
    // place. No Replace line is written, because renamed did not exist before.
    inModal<frameDialog>(form, "Edit", [](frameDialog* d) {
        d->editObject_ctl->selectAll();
        QTest::keyClicks(d->editObject_ctl, "renamed");
        clickButton(d, "OK");
    });
    EXPECT_TRUE(newLines().empty());

    const auto frames = storedFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].first, "old");
    EXPECT_EQ(frames[1].first, "Object ID");
    EXPECT_TRUE(frames[1].second.empty());
    EXPECT_EQ(frames[2].first, "renamed");
    EXPECT_TRUE(identicalSlots(frames[2].second, frames[0].second));
    EXPECT_EQ(rowsOf(objects()), (std::vector<std::string>{"Object ID", "old", "renamed"}));
}

TEST_F(formTest, anEmptyObjectIDIsStoredAndItsRowSortsFirst)
{
    store->append_frame(symbol("a"), {});
    openForm();
    inModal<frameDialog>(form, "New", [](frameDialog* d) {
        // With its ID field cleared, the dialog stores a frame whose ID is the empty string. That
        // ID is appended after a but sorts before it in the list.
        d->editObject_ctl->clear();
        clickButton(d, "OK");
    });
    EXPECT_EQ(storedIDs(), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(rowsOf(objects()), (std::vector<std::string>{"", "a"}));
}

TEST_F(formTest, theFullRoadFromNewToTheStoreAndTheList)
{
    openForm();
    newLines();
    inModal<frameDialog>(form, "New", [](frameDialog* object) {
        object->editObject_ctl->selectAll();
        QTest::keyClicks(object->editObject_ctl, "bike");
        inModal<slotDialog>(object, "New", [](slotDialog* s) {
            auto* name = s->factControl_ctl->editName_ctl;
            auto* value = s->factControl_ctl->editValue_ctl;
            name->selectAll();
            QTest::keyClicks(name, "wheels");
            value->selectAll();
            QTest::keyClicks(value, "2");
            // The factor is typed as text into the real control. The double read from it must
            // equal 0.9 bit for bit in the identicalSlots check below.
            QTest::keyClicks(s->realControlCertaintyFactor_ctl, "0.9");
            clickButton(s, "OK");
            EXPECT_FALSE(s->isVisible());
        });
        // After OK in the slot dialog, the frame dialog's list shows the slot as name, tab, value.
        EXPECT_EQ(rowsOf(object->baseOverviewListBox_ctl->getListBox()), std::vector<std::string>{"wheels\t2"});
        clickButton(object, "OK");
        EXPECT_FALSE(object->isVisible());
    });

    const auto frames = storedFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, "bike");
    EXPECT_TRUE(identicalSlots(frames[0].second, {native("wheels", "2", 0.9)}));
    EXPECT_EQ(rowsOf(objects()), std::vector<std::string>{"bike"});
    // Neither dialog writes a line for a new object.
    EXPECT_TRUE(newLines().empty());
}

TEST_F(formTest, okAndCancelCloseTheFormWhichLeavesTheTaskWindowsListAndSaysSo)
{
    for (const char* caption : {"OK", "Cancel"}) {
        SCOPED_TRACE(caption);
        openForm();
        // Help leaves the form open and visible; only OK and Cancel close it.
        clickButton(form, "Help");
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->isVisible());
        clickButton(form, caption);
        // waitUntil polls until the QPointer is null, meaning the form object is gone. Only then
        // are the instance list and the lines checked.
        EXPECT_TRUE(guiTest::waitUntil([&] { return form.isNull(); }));
        EXPECT_TRUE(window->factsOverviewFormInstances.empty());
        EXPECT_EQ(newLines(),
                  (std::vector<std::string>{"Display facts overview form.", "Closing facts overview form."}));
    }
    // A form that the task window does not hold closes without the line.
    openForm();
    // The form is removed from the task window's list before closing, so no Closing line is
    // written.
    window->factsOverviewFormInstances.clear();
    form->close();
    EXPECT_EQ(newLines(), std::vector<std::string>{"Display facts overview form."});
}

TEST_F(formTest, theButtonsFollowTheLowerRightCornerAndTheListKeepsItsPlace)
{
    openForm();
    const QRect ok = form->ok_ctl->geometry();
    const QRect list = form->baseOverviewListBox_ctl->geometry();
    // The subwindow grows by 60 by 30. OK moves by exactly that offset, which shows it is tied to
    // the lower right corner, while the list keeps its geometry.
    form->subWindow()->resize(form->subWindow()->size() + QSize(60, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ok_ctl->geometry(), ok.translated(60, 30));
    EXPECT_EQ(form->baseOverviewListBox_ctl->geometry(), list);
}

TEST(factsOverviewFormWithoutKnowledgeBase, displayWritesItsLineThenRaisesTheUnsetError)
{
    // This is a bare task window with no knowledge base set, outside the fixture's session.
    QPointer<taskWindow> window = new taskWindow();
    window->show();
    const std::size_t before = guiTest::messageLines().size();
    try {
        // display writes its line first and then raises the unset error, leaving behind no
        // subwindow, no form and no list control.
        factsOverviewForm::display(window);
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.userMessage(), unsetMessage);
    }
    const auto lines = guiTest::messageLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back(), "Display facts overview form.");
    EXPECT_EQ(window->mdiArea()->subWindowList().count(), 1); // the message window only
    EXPECT_TRUE(window->findChildren<factsOverviewForm*>().isEmpty());
    // Nor is a list control left behind outside any window.
    for (QWidget* w : QApplication::allWidgets())
        EXPECT_EQ(dynamic_cast<baseOverviewListBox*>(w), nullptr);
    // The test cleans up by hand: it clears the close responder before deleting the window, then
    // sets the sink back to standard output for later tests.
    window->setCloseResponder({});
    delete window;
    stdio::setSink(std::make_shared<standardOutputSink>());
}

TEST_F(formTest, anIDHoldingATabCanBeEditedAndDeletedLikeAnyOther)
{
    store->append_frame(symbol("a\tb"), {native("n", "v", 1.0)});
    store->append_frame(symbol("c"), {});
    openForm();
    EXPECT_EQ(rowsOf(objects()), (std::vector<std::string>{"a\tb", "c"}));
    // The row splits at the tab into the two columns a and b, yet rowsOf joins them back together.
    // The dialog and Delete still find the object by its full ID.
    EXPECT_EQ(objects()->getRowAt(0), (std::vector<std::string>{"a", "b"}));
    clickRow(objects(), "a\tb");
    inModal<frameDialog>(form, "Edit", [](frameDialog* d) {
        EXPECT_EQ(d->editObject_ctl->getText(), "a\tb");
        EXPECT_EQ(rowsOf(d->baseOverviewListBox_ctl->getListBox()), std::vector<std::string>{"n\tv"});
    });
    clickRow(objects(), "a\tb");
    clickButton(form, "Delete");
    EXPECT_EQ(rowsOf(objects()), std::vector<std::string>{"c"});
    EXPECT_EQ(storedIDs(), std::vector<std::string>{"c"});
}
