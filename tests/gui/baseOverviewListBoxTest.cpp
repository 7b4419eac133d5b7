/*
 * Tests the overview list box: a group box holding a list, with New, Edit and Delete buttons
 * stacked to the right of the list. A recording owner that is both a dialog and the controller
 * hosts the control, so each button click arrives at the matching owner callback together with the
 * clicked button. The tests check the default captions and layout, that clicks reach the owner
 * whatever is selected and never change the rows, and that a click with no controller set presents
 * the unset-member error.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "baseOverviewListBox.h"
#include "baseOverviewListBoxController.h"
#include "dialog.h"
#include "groupBox.h"
#include "guiTestSupport.h"
#include "listBox.h"
#include "unset.h"

using namespace orlun;

namespace {

// An owner that notes which of its operations a click reached, with which button.
class recordingOwner : public dialog, public baseOverviewListBoxController {
public:
    recordingOwner() : dialog(nullptr)
    {
        setRect(50, 40, 330, 200);
        control = new baseOverviewListBox(this);
        control->setPosition(20, 6);
        control->setSize(240, 120);
        control->setGroupBoxTitle("Objects");
        // setContainer links the control to this owner. The owner's controller side is what
        // receives the three click callbacks.
        control->setContainer(this);
        QWidget::show();
    }
    void onNewClick(QWidget* source) override { calls.emplace_back("new", source); }
    void onEditClick(QWidget* source) override { calls.emplace_back("edit", source); }
    void onDeleteClick(QWidget* source) override { calls.emplace_back("delete", source); }

    // Created in the constructor with this as parent, so the dialog owns it.
    baseOverviewListBox* control;
    std::vector<std::pair<std::string, QWidget*>> calls;
};

} // namespace

TEST(baseOverviewListBox, startsWithItsCaptionAndButtonsNewEditDeleteFromTheTop)
{
    baseOverviewListBox control;
    EXPECT_EQ(control.getText(), "BaseOverviewListBox");
    EXPECT_EQ(control.groupBox_ctl->getText(), "GroupBox");
    EXPECT_EQ(control.getListBox(), control.listbox_ctl);
    EXPECT_EQ(control.getListBox()->parentWidget(), control.groupBox_ctl);
    EXPECT_EQ(control.new_ctl->getText(), "New");
    EXPECT_EQ(control.edit_ctl->getText(), "Edit");
    EXPECT_EQ(control.delete_ctl->getText(), "Delete");
    EXPECT_LT(control.new_ctl->y(), control.edit_ctl->y());
    EXPECT_LT(control.edit_ctl->y(), control.delete_ctl->y());
    EXPECT_EQ(control.new_ctl->x(), control.delete_ctl->x());
    EXPECT_GT(control.new_ctl->x(), control.listbox_ctl->geometry().right());
    control.setGroupBoxTitle("Slots");
    EXPECT_EQ(control.groupBox_ctl->getText(), "Slots");
}

TEST(baseOverviewListBox, everyClickReachesTheOwnerWithTheClickedButtonWhateverIsSelected)
{
    recordingOwner owner;
    listBox* list = owner.control->getListBox();
    for (const char* row : {"b", "A", "c"})
        list->add(row);
    // The rows come back sorted, not in insertion order: they were added as b, A, c.
    EXPECT_EQ(list->getAt(0), "A");
    EXPECT_EQ(list->getAt(1), "b");
    EXPECT_EQ(list->getAt(2), "c");

    const std::pair<const char*, const char*> clicks[] = {{"New", "new"}, {"Edit", "edit"}, {"Delete", "delete"}};
    for (const auto& [caption, operation] : clicks) {
        SCOPED_TRACE(caption);
        owner.calls.clear();
        auto* clicked = guiTest::findByText<button>(&owner, caption);
        ASSERT_NE(clicked, nullptr);
        QTest::mouseClick(clicked, Qt::LeftButton);
        ASSERT_EQ(owner.calls.size(), 1u);
        EXPECT_EQ(owner.calls[0].first, operation);
        // The second member must be the button itself, so the owner can tell which control raised
        // the call.
        EXPECT_EQ(owner.calls[0].second, clicked);
    }
    // The control never changes the rows itself.
    EXPECT_EQ(list->getCount(), 3);
    // All three calls were made with nothing selected, so none of the buttons needs a selection to
    // reach the owner.
    EXPECT_TRUE(list->getSelectedIndices().empty());
}

TEST(baseOverviewListBox, aClickWithoutControllerIsTheErrorOfAnUnsetMember)
{
    dialog host(nullptr);
    host.setRect(50, 40, 330, 200);
    auto* control = new baseOverviewListBox();
    control->setContainer(&host);
    host.QWidget::show();
    // With no controller, the container lookup throws error instead of answering null.
    EXPECT_THROW(control->getParentContainerWindow(), error);

    auto presented = guiTest::dismissNextError();
    QTest::mouseClick(control->edit_ctl, Qt::LeftButton);
    // The test polls until the error presentation is recorded instead of checking at once.
    ASSERT_TRUE(guiTest::waitUntil([&] { return presented->shown; }));
    // A position of 0 means the shown text begins with unsetMessage.
    EXPECT_EQ(presented->text.find(unsetMessage), 0u);
}
