/*
 * Tests formWindow inside an MDI applicationWindow, plus a plain dialog's radio and check buttons.
 * The fixture shows a 900x700 applicationWindow before each test. Forms are created with that
 * window as parent, and show() puts each one in a QMdiSubWindow, which the tests reach through
 * subWindow(). sampleForm is laid out in dialog units, with OK and Cancel anchored to the lower
 * right and a nested sampleList user control. The last test builds an unshown dialog and checks
 * only control state and geometry.
 */
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "applicationWindow.h"
#include "button.h"
#include "checkButton.h"
#include "dialog.h"
#include "dialogUnits.h"
#include "formWindow.h"
#include "groupBox.h"
#include "guiTestSupport.h"
#include "listBox.h"
#include "radioButton.h"
#include "userControlSupport.h"

using namespace orlun;

namespace {

// A composite control like the overview list: a group box with a list and a button.
class sampleList : public userControlSupport {
public:
    // The list and the New button are children of the group box, so their positions are relative
    // to its inside, not to the control.
    sampleList()
    {
        setText("BaseOverviewListBox");
        setSize(240, 120);
        auto* frame = new groupBox(this, "GroupBox");
        frame->setPosition(8, 2);
        frame->setSize(224, 112);
        list = new listBox(frame);
        list->setPosition(7, 2);
        list->setSize(148, 96);
        add = new button(frame, "New");
        add->setPosition(163, 14);
        add->setWidth(56);
        // Counting clicks lets a test show that a mouse click reaches a button nested two levels
        // deep inside a user control.
        add->setClickResponder([this](button&) {
            ++clicks;
            return button::actionResponse::defaultAction;
        });
    }
    listBox* list;
    button* add;
    int clicks = 0;
};

class sampleForm : public formWindow {
public:
    explicit sampleForm(QWidget* parent) : formWindow(parent)
    {
        setText("Facts Overview");
        // The test below expects a client size of 276x151, so the last two numbers are the right
        // and bottom edges: 326-50=276 and 191-40=151.
        setRect(50, 40, 326, 191);
        setDecoration({titleButton::closeButton, titleButton::maximizeButton, titleButton::minimizeButton});
        setBorder(windowBorder::sizeBorder);
        setState({18, 17});
        ok = button::newOk(this);
        cancel = button::newCancel(this);
        // Each button is 56 wide and the step is 64, so OK spans 48..104 and Cancel spans
        // 112..168, leaving an 8-unit gap.
        int x = 48;
        for (button* b : {ok, cancel}) {
            b->setPosition(x, 132);
            b->setSize(56, 16);
            b->setDefaultHeight(false);
            // With these anchors the buttons keep their distance to the lower-right corner when
            // the subwindow is resized.
            b->setAnchors({anchor::right, anchor::bottom});
            x += 64;
        }
        overview = new sampleList();
        overview->setPosition(20, 6);
        // The user control is created without a parent and is attached to the form only here.
        overview->setContainer(this);
        setDefaultButton(ok);
        addDestroyListener([this] { ++destroyed; });
    }
    button* ok;
    button* cancel;
    sampleList* overview;
    int destroyed = 0;
};

struct formFixture : ::testing::Test {
    applicationWindow window;
    void SetUp() override
    {
        window.resize(900, 700);
        window.show();
    }
};

} // namespace

TEST_F(formFixture, okCancelAndTheCloseButtonCloseTheFormOnce)
{
    for (int way = 0; way < 3; ++way) {
        int destroyed = 0;
        auto* form = new sampleForm(&window);
        // The listener captures the loop's local counter by reference. This is valid only because
        // the form is destroyed within the same iteration.
        form->addDestroyListener([&] { ++destroyed; });
        form->show();
        QPointer<QMdiSubWindow> sub(form->subWindow());
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->windowTitle(), "Facts Overview");
        if (way == 0)
            QTest::mouseClick(form->ok, Qt::LeftButton);
        else if (way == 1)
            QTest::mouseClick(form->cancel, Qt::LeftButton);
        else
            sub->close();
        // The listeners have already run once the click or close returns, but the subwindow may be
        // deleted later, so its removal is polled separately.
        EXPECT_EQ(destroyed, 1) << way;
        EXPECT_TRUE(guiTest::waitUntil([&] { return sub.isNull(); }));
    }
}

TEST_F(formFixture, theFormIsPlacedInDialogUnitsAndItsButtonsFollowTheLowerRightCorner)
{
    auto* form = new sampleForm(&window);
    form->show();
    EXPECT_EQ(form->size(), dialogUnits::size(276, 151));
    EXPECT_EQ(form->subWindow()->pos(), dialogUnits::point(50, 40));
    const QRect okBefore = form->ok->geometry();
    const QRect listBefore = form->overview->geometry();
    EXPECT_EQ(listBefore, dialogUnits::rect(20, 6, 240, 120));
    // Growing the subwindow by 50x20 pixels should move the anchored OK button by exactly that
    // much, while the unanchored overview control keeps its geometry.
    form->subWindow()->resize(form->subWindow()->size() + QSize(50, 20));
    // Lets the resize and relayout events run before the geometry checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ok->geometry(), okBefore.translated(50, 20));
    EXPECT_EQ(form->overview->geometry(), listBefore);
    EXPECT_TRUE(form->overview->isVisible());
    QTest::mouseClick(form->overview->add, Qt::LeftButton);
    EXPECT_EQ(form->overview->clicks, 1);
    form->close();
}

TEST(radioAndCheckButtons, theRadioButtonsOfOneGroupBoxFormOneGroup)
{
    dialog window(nullptr);
    window.setRect(0, 0, 200, 100);
    auto* mode = new groupBox(&window, "Mode");
    mode->setPosition(128, 8);
    mode->setSize(68, 52);
    auto* andMode = new radioButton(mode, "AND");
    andMode->setPosition(7, 4);
    andMode->setWidth(54);
    auto* orMode = new radioButton(mode, "OR");
    orMode->setPosition(7, 24);
    orMode->setWidth(54);
    auto* derived = new checkButton(&window, "Derived");
    derived->setPosition(10, 10);

    // Controls in a group box are placed relative to its inside.
    EXPECT_EQ(andMode->geometry().topLeft(), dialogUnits::point(7, 4) + mode->clientOrigin());
    EXPECT_EQ(andMode->getRadioState(), radioButton::radioState::unchecked);
    andMode->setRadioState(radioButton::radioState::checked);
    // Checking OR unchecks AND because both radio buttons are children of the same group box.
    orMode->setRadioState(radioButton::radioState::checked);
    EXPECT_EQ(andMode->getRadioState(), radioButton::radioState::unchecked);
    EXPECT_EQ(orMode->getRadioState(), radioButton::radioState::checked);

    EXPECT_FALSE(derived->getChecked());
    derived->setCheckedState(checkButton::checkState::checked);
    EXPECT_TRUE(derived->getChecked());
    derived->setChecked(false);
    EXPECT_FALSE(derived->getChecked());
    // isHidden() reports the explicit hide even though the dialog was never shown.
    derived->setVisible(false);
    EXPECT_TRUE(derived->isHidden());
}
