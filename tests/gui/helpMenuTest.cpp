// The Help menu stays at the right end of the menu bar, visible and usable,
// whatever the windows inside the task window do.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "aboutDialog.h"
#include "factsOverviewForm.h"
#include "guiTestSupport.h"
#include "messageForm.h"
#include "taskWindowSession.h"

using namespace orlun;

namespace {

struct shownMenu {
    QMenuBar* bar = nullptr;
    QAction* action = nullptr;
    QRect rect; // in the task window's coordinates
};

// The menu titled caption as the user sees it: in a shown menu bar of window,
// with room to be drawn, or nothing.
shownMenu visibleMenu(QWidget* window, const QString& caption)
{
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (!bar->isVisibleTo(window) || bar->width() <= 0)
            continue;
        for (QAction* action : bar->actions()) {
            const QRect rect = bar->actionGeometry(action);
            if (action->menu() && action->text() == caption && action->isVisible() && !rect.isEmpty() &&
                bar->rect().contains(rect))
                return {bar, action, QRect(bar->mapTo(window, rect.topLeft()), rect.size())};
        }
    }
    return {};
}

struct helpMenuTest : guiTest::taskWindowSession {
    // Help stands right of every other menu, at the right end of the menu bar.
    void expectHelpAtTheRightEnd(const char* state)
    {
        SCOPED_TRACE(state);
        const shownMenu help = visibleMenu(window, "&Help");
        ASSERT_NE(help.action, nullptr) << "Help is not shown";
        for (const char* other : {"&File", "&Edit", "&Data", "&Tools"}) {
            const shownMenu menu = visibleMenu(window, other);
            ASSERT_NE(menu.action, nullptr) << other;
            EXPECT_GT(help.rect.left(), menu.rect.right()) << other;
        }
        // Only an inner window's buttons may stand between Help and the right edge.
        const QRect bar(window->menuBar()->mapTo(window, QPoint(0, 0)), window->menuBar()->size());
        EXPECT_GT(help.rect.right(), bar.right() - 120) << "Help at " << help.rect.right() << " of " << bar.right();
    }

    // Clicks Help, then About in the menu that opens, and closes the about box.
    void openAboutByClicks()
    {
        const shownMenu help = visibleMenu(window, "&Help");
        ASSERT_NE(help.action, nullptr);
        QTest::mouseClick(help.bar, Qt::LeftButton, {}, help.bar->actionGeometry(help.action).center());
        QMenu* menu = help.action->menu();
        ASSERT_TRUE(guiTest::waitUntil([&] { return menu->isVisible(); })) << "the Help menu did not open";
        QAction* about = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == "&About")
                about = action;
        ASSERT_NE(about, nullptr);
        bool shown = false;
        guiTest::onNextModal([&](QWidget* modal) {
            shown = qobject_cast<aboutDialog*>(modal) != nullptr;
            QTest::mouseClick(guiTest::findByText<QWidget>(modal, "&OK"), Qt::LeftButton);
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(about).center());
        EXPECT_TRUE(guiTest::waitUntil([&] { return shown; })) << "no about box";
        guiTest::clearModalActions();
    }

    void settle() { guiTest::waitUntil([] { return false; }, 50); }
};

} // namespace

TEST_F(helpMenuTest, helpStaysAtTheRightEndAndOpensAboutWhileTheMessageWindowIsMaximized)
{
    messageForm* messages = messageForm::bound();
    ASSERT_NE(messages, nullptr);
    settle();
    expectHelpAtTheRightEnd("message window normal");

    messages->subWindow()->showMaximized();
    settle();
    ASSERT_TRUE(messages->subWindow()->isMaximized());
    expectHelpAtTheRightEnd("message window maximized");
    openAboutByClicks();

    messages->subWindow()->showNormal();
    settle();
    expectHelpAtTheRightEnd("message window restored");
    openAboutByClicks();
}

TEST_F(helpMenuTest, helpStaysWhileAFormIsMaximizedAndAfterItCloses)
{
    useKnowledgeBase();
    auto* form = factsOverviewForm::display(window);
    window->factsOverviewFormInstances.push_back(form);
    form->subWindow()->showMaximized();
    settle();
    expectHelpAtTheRightEnd("form maximized");
    openAboutByClicks();

    form->close();
    settle();
    expectHelpAtTheRightEnd("form closed while maximized");
}

TEST_F(helpMenuTest, theArrowKeysMoveFromTheOtherMenusIntoHelp)
{
    const shownMenu tools = visibleMenu(window, "&Tools");
    const shownMenu help = visibleMenu(window, "&Help");
    ASSERT_NE(tools.action, nullptr);
    ASSERT_NE(help.action, nullptr);
    QTest::mouseClick(tools.bar, Qt::LeftButton, {}, tools.bar->actionGeometry(tools.action).center());
    ASSERT_TRUE(guiTest::waitUntil([&] { return tools.action->menu()->isVisible(); }));
    QTest::keyClick(tools.action->menu(), Qt::Key_Right);
    EXPECT_TRUE(guiTest::waitUntil([&] { return help.action->menu()->isVisible(); })) << "Help did not open";
    EXPECT_FALSE(tools.action->menu()->isVisible());
    help.action->menu()->close();
}
