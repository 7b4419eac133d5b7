/*
 * Tests how the application window routes commands. The fixture builds a two-menu bar, two
 * accelerators, a top toolbar whose buttons reuse menu command IDs and a bottom status cell, then
 * records every command delivered to listeners for IDs 1 to 4. The window has to be shown and
 * active before any test runs, because key clicks reach only the active window. The tests check
 * that keys and toolbar buttons still issue commands when the matching menu item is disabled, that
 * hovering a button fills the status cell, and that an exception from a listener is presented
 * while later commands keep working.
 */
#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "applicationWindow.h"
#include "error.h"
#include "guiTestSupport.h"
#include "toolbar.h"

using namespace orlun;

namespace {

struct appFixture : ::testing::Test {
    applicationWindow window;
    std::vector<int> commands;
    void SetUp() override
    {
        // The trailing true on the Contents entry stores it grayed, which is why isMenuEnabled(3)
        // is false before any test disables it.
        window.setMenu({{"&File", {{1, "&Open\tF8"}, applicationWindow::menuEntry::separator(), {2, "E&xit"}}},
                        {"&Help", {{3, "&Contents\tCtrl-F1", true}, {4, "&About"}}, true}});
        window.setAccelerators({{QKeySequence(Qt::Key_F8), 1}, {QKeySequence(Qt::CTRL | Qt::Key_F1), 3}});
        // The text before the semicolon becomes the tooltip and the part after it the status text.
        // "Open;Open File" gives the tooltip "Open" and the status "Open File".
        toolbar::create(&window, toolbar::style::tb_top,
                        {toolbar::pushButton{1, QIcon(), "Open;Open File"}, toolbar::separator{},
                         toolbar::pushButton{3, QIcon(), "Help;Help"}});
        toolbar::create(&window, toolbar::style::tb_bottom, {toolbar::textCell{10, 452, "", true}});
        for (int id : {1, 2, 3, 4})
            window.addMenuItemListener(id, [this](int command) { commands.push_back(command); });
        window.show();
        window.activateWindow();
        // A failure here stops SetUp, so no test runs against a window that cannot receive keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST_F(appFixture, keysAndToolBarButtonsIssueTheirCommandsWhileTheMenuItemIsDisabled)
{
    window.menuEnable(1, false);
    EXPECT_FALSE(window.isMenuEnabled(1));
    EXPECT_FALSE(window.isMenuEnabled(3)); // stored grayed
    EXPECT_TRUE(window.isMenuEnabled(4));
    QTest::keyClick(&window, Qt::Key_F8);
    QTest::keyClick(&window, Qt::Key_F1, Qt::ControlModifier);
    QTest::mouseClick(toolbar::buttonOf(&window, 1), Qt::LeftButton);
    QTest::mouseClick(toolbar::buttonOf(&window, 3), Qt::LeftButton);
    // The order follows the events: F8, Ctrl+F1, then the two buttons. Disabling item 1 changes
    // neither the route nor the item's caption.
    EXPECT_EQ(commands, (std::vector<int>{1, 3, 1, 3}));
    EXPECT_EQ(window.menuAction(1)->text(), "&Open\tF8");
}

TEST_F(appFixture, theStatusCellShowsTheHoveredButtonsStatusText)
{
    QToolButton* open = toolbar::buttonOf(&window, 1);
    EXPECT_EQ(open->toolTip(), "Open");
    QLabel* cell = toolbar::cellOf(&window, 10);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), open->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(open, &enter);
    EXPECT_EQ(cell->text(), "Open File");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(open, &leave);
    EXPECT_EQ(cell->text(), "");
}

TEST_F(appFixture, anErrorInACommandIsPresentedAndTheWindowGoesOn)
{
    window.addMenuItemListener(4, [](int) { throw error("Broken.", "someWindow", "onHelpAbout"); });
    auto shown = guiTest::dismissNextError();
    window.menuAction(4)->trigger();
    ASSERT_TRUE(shown->shown);
    EXPECT_EQ(shown->text, "Broken.");
    // Exit still reaches its listener after the failed command. commands holding only 2 shows that
    // triggering item 4 recorded nothing.
    window.menuAction(2)->trigger();
    EXPECT_EQ(commands, std::vector<int>{2});
}
