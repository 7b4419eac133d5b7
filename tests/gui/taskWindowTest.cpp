/*
 * Drives the task window through its menu, keys, tool bar, status line, layout and close paths,
 * and checks what each path reaches. recordingTaskWindow replaces the command handlers with ones
 * that only append their own name, so a test compares the reached list with an expected order. The
 * fixture builds on taskWindowSessionOf, which shows the window active before each test and closes
 * it afterwards. Tests that need a knowledge base only switch the menu with activateMenue(true)
 * and open none. The exit-question tests are parameterised by how the close starts and which
 * button answers it.
 */
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "error.h"
#include "guiTestSupport.h"
#include "mainExe.h"
#include "outputSink.h"
#include "projectMenu.h"
#include "statusLine.h"
#include "stdioStream.h"
#include "taskWindow.h"
#include "taskWindowSession.h"
#include "toolbar.h"
#include "unset.h"

using namespace orlun;

namespace {

// Records which handler each command reached.
class recordingTaskWindow : public guiTest::openTaskWindow {
public:
    // Handler names in the order they ran; repeats are kept, so a command issued twice appears
    // twice.
    std::vector<std::string> reached;

protected:
    // Each override only records and does not call the base handler, so a command has no effect
    // beyond the list.
    void onFileNew(int) override { reached.push_back("onFileNew"); }
    void onFileOpen(int) override { reached.push_back("onFileOpen"); }
    void onFileMerge(int) override { reached.push_back("onFileMerge"); }
    void onFileSave(int) override { reached.push_back("onFileSave"); }
    void onFileSaveAs(int) override { reached.push_back("onFileSaveAs"); }
    void onFileClose(int) override { reached.push_back("onFileClose"); }
    void onDataTest(int) override { reached.push_back("onDataTest"); }
    void onDataFacts(int) override { reached.push_back("onDataFacts"); }
    void onDataRules(int) override { reached.push_back("onDataRules"); }
    void onToolsTagging(int) override { reached.push_back("onToolsTagging"); }
    void onHelpLocal(int) override { reached.push_back("onHelpLocal"); }
    void onHelpContents(int) override { reached.push_back("onHelpContents"); }
    void onHelpAbout(int) override { reached.push_back("onHelpAbout"); }
};

// press clicks with the left button; toolButton looks up the tool bar button that carries the
// given menu id.
struct taskWindowFixture : guiTest::taskWindowSessionOf<recordingTaskWindow> {
    void press(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    QToolButton* toolButton(int id) { return toolbar::buttonOf(window, id); }
};

} // namespace

// The four lines are what the message window holds after startup; the session's forgetLines only
// moves its own counter, so messageLines still returns them.
TEST_F(taskWindowFixture, startsWithTheTitleAndTheFourStartLines)
{
    EXPECT_EQ(window->windowTitle(), "orlun");
    const auto lines = guiTest::messageLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "File Name: " + mainExe::getFileName());
    EXPECT_EQ(lines[1], "File Description: orlun knowledge base and tagging tool");
    EXPECT_EQ(lines[2], "File Version: 2015.5.24.0");
    EXPECT_EQ(lines[3], "Copyright: Copyright (C) 2015 The orlun project");
}

TEST_F(taskWindowFixture, menuStatesWithAndWithoutAKnowledgeBase)
{
    // The ids checked here fall into four groups: enabled only with a knowledge base, only without
    // one, in both states, or never.
    const std::vector<int> openOnly{projectMenu::fileMerge,   projectMenu::fileSave,  projectMenu::fileSaveAs,
                                    projectMenu::fileClose,   projectMenu::dataFacts, projectMenu::dataRules,
                                    projectMenu::toolsTagging};
    const std::vector<int> closedOnly{projectMenu::fileNew, projectMenu::fileOpen, projectMenu::fileExit};
    const std::vector<int> always{projectMenu::dataTest, projectMenu::helpLocal, projectMenu::helpAbout};
    const std::vector<int> never{projectMenu::editUndo, projectMenu::editRedo,  projectMenu::editCut,
                                 projectMenu::editCopy, projectMenu::editPaste, projectMenu::editDelete,
                                 projectMenu::helpContents};
    // false runs first because the session starts with the menu not activated; the true pass
    // switches it on once, and each group is checked against open.
    for (bool open : {false, true}) {
        if (open)
            window->activateMenue(true);
        EXPECT_EQ(window->menuActivated, open);
        for (int id : openOnly)
            EXPECT_EQ(window->isMenuEnabled(id), open) << id;
        for (int id : closedOnly)
            EXPECT_EQ(window->isMenuEnabled(id), !open) << id;
        for (int id : always)
            EXPECT_TRUE(window->isMenuEnabled(id)) << id;
        for (int id : never)
            EXPECT_FALSE(window->isMenuEnabled(id)) << id;
    }
}

TEST_F(taskWindowFixture, everyMenuItemReachesItsHandler)
{
    // With the menu active, the open-only and always items are enabled, so choose's enabled
    // assertion passes; New and Open need it switched off again.
    window->activateMenue(true);
    for (int id : {projectMenu::fileMerge, projectMenu::fileSave, projectMenu::fileSaveAs, projectMenu::fileClose,
                   projectMenu::dataTest, projectMenu::dataFacts, projectMenu::dataRules, projectMenu::toolsTagging,
                   projectMenu::helpLocal, projectMenu::helpAbout})
        choose(id);
    window->activateMenue(false);
    choose(projectMenu::fileNew);
    choose(projectMenu::fileOpen);
    // The order matches the calls one for one, which shows that each item reached its own handler
    // and no other.
    EXPECT_EQ(window->reached,
              (std::vector<std::string>{"onFileMerge", "onFileSave", "onFileSaveAs", "onFileClose", "onDataTest",
                                        "onDataFacts", "onDataRules", "onToolsTagging", "onHelpLocal", "onHelpAbout",
                                        "onFileNew", "onFileOpen"}));
}

// The menu's enabled state does not gate the keys or the tool bar buttons; their handlers run
// anyway, and the list at the end records each one.
TEST_F(taskWindowFixture, keysAndToolBarButtonsIssueTheirCommandsWhileTheMenuItemIsDisabled)
{
    // No knowledge base: Save is disabled in the menu.
    QTest::keyClick(window, Qt::Key_F2);
    press(toolButton(projectMenu::fileSave));
    // A knowledge base: New and Open are disabled.
    window->activateMenue(true);
    QTest::keyClick(window, Qt::Key_F7);
    QTest::keyClick(window, Qt::Key_F8);
    press(toolButton(projectMenu::fileNew));
    press(toolButton(projectMenu::fileOpen));
    // Contents is grayed for good.
    QTest::keyClick(window, Qt::Key_F1, Qt::ControlModifier);
    press(toolButton(projectMenu::helpContents));
    QTest::keyClick(window, Qt::Key_F1);
    // The Edit commands have no handler.
    for (int id : {projectMenu::editUndo, projectMenu::editRedo, projectMenu::editCut, projectMenu::editCopy,
                   projectMenu::editPaste})
        press(toolButton(id));
    // These key combinations must leave the reached list unchanged, like the Edit buttons above.
    QTest::keyClick(window, Qt::Key_Backspace, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);

    // Trace: F2 and the Save button give two onFileSave; F7, F8 and then the New and Open buttons
    // give New, Open, New, Open; Ctrl+F1 and the Help button give two onHelpContents; plain F1
    // gives onHelpLocal.
    EXPECT_EQ(window->reached, (std::vector<std::string>{"onFileSave", "onFileSave", "onFileNew", "onFileOpen",
                                                         "onFileNew", "onFileOpen", "onHelpContents",
                                                         "onHelpContents", "onHelpLocal"}));
}

TEST_F(taskWindowFixture, theToolBarButtonsAndTheirTexts)
{
    // The test relies on the first QToolBar found being the command bar.
    auto* bar = window->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> tips;
    int separators = 0;
    for (QAction* a : bar->actions()) {
        // Separators carry no tips and are only counted.
        if (a->isSeparator())
            ++separators;
        else
            tips.push_back(a->toolTip().toStdString() + ";" + a->statusTip().toStdString());
    }
    EXPECT_EQ(tips, (std::vector<std::string>{"New;New File", "Open;Open File", "Save;Save File", "Undo;Undo",
                                              "Redo;Redo", "Cut;Cut to Clipboard", "Copy;Copy to Clipboard",
                                              "Paste;Paste from Clipboard", "Help;Help"}));
    EXPECT_EQ(separators, 3);
    for (QAction* a : bar->actions()) {
        if (!a->isSeparator()) {
            // QIcon::pixmap may return a smaller pixmap than requested but never a larger one, so
            // this fails when an icon's image is smaller than 20 by 19.
            EXPECT_EQ(a->icon().pixmap(20, 19).size(), QSize(20, 19));
        }
    }
}

TEST_F(taskWindowFixture, theStatusLineShowsTheStatusTextOfTheButtonUnderTheMouse)
{
    // The status line's text cell is empty before the mouse has touched any button.
    QLabel* cell = toolbar::cellOf(window, statusLine::textCell);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(), "");
    QToolButton* open = toolButton(projectMenu::fileOpen);
    QTest::mouseMove(open);
    // The status tip reaches the cell through events, hence the wait of up to 2000 ms; on failure
    // the message prints what the cell held.
    ASSERT_TRUE(guiTest::waitUntil([&] { return cell->text() == "Open File"; }, 2000)) << cell->text().toStdString();
    EXPECT_EQ(open->toolTip(), "Open");
    // A point inside the MDI area is off every button, so leaving the tool bar must clear the cell
    // again.
    QTest::mouseMove(window->mdiArea(), QPoint(300, 100));
    EXPECT_TRUE(guiTest::waitUntil([&] { return cell->text().isEmpty(); }, 2000));
}

TEST_F(taskWindowFixture, resizingKeepsTheToolBarOnTopAndTheStatusLineAtTheBottom)
{
    window->resize(700, 500);
    // Lets the layout events from the resize run before any geometry is read.
    QCoreApplication::processEvents();
    auto* bar = window->findChild<QToolBar*>();
    auto* line = window->statusBar();
    // Less than top + 1 means the bar's last row is at most the MDI area's first row.
    EXPECT_LT(bar->geometry().bottom(), window->mdiArea()->geometry().top() + 1);
    // QRect::bottom() is top + height - 1, so for a 500-pixel-high window the status line must end
    // on row 499, the window's last.
    EXPECT_EQ(line->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(line->width(), window->width());
}

// byMenu starts the exit with File > Exit rather than the close button; answer is the position of
// the button pressed; stillOpen is whether the window must survive.
struct exitCase {
    bool byMenu;
    int answer;
    bool stillOpen;
};

class exitQuestion : public taskWindowFixture, public ::testing::WithParamInterface<exitCase> {};

TEST_P(exitQuestion, isAskedAndAnsweredByPosition)
{
    const exitCase c = GetParam();
    // In the cases below, answer 1 lets the window close and answer 2 keeps it; the returned
    // record is read after the close attempt.
    auto asked = guiTest::answerNextMessageBox(c.answer);
    if (c.byMenu)
        choose(projectMenu::fileExit);
    else
        window->close();
    ASSERT_TRUE(asked->shown);
    EXPECT_EQ(asked->title, "Exit");
    EXPECT_EQ(asked->text, "Any unsaved changes will be lost.\nAre you sure you want to exit?");
    EXPECT_EQ(asked->buttons.size(), 2u);
    // A kept window is given only 100 ms because nothing should change; a closing one gets up to
    // 5000 ms to be deleted.
    guiTest::waitUntil([&] { return window.isNull(); }, c.stillOpen ? 100 : 5000);
    EXPECT_EQ(!window.isNull() && window->isVisible(), c.stillOpen);
    if (c.stillOpen) {
        // Four lines means nothing was written beyond the start lines.
        EXPECT_EQ(guiTest::messageLines().size(), 4u);
    } else {
        // The message window went with the task window.
        EXPECT_NE(dynamic_cast<nullSink*>(stdio::sink().get()), nullptr);
    }
}

// Each close path is paired with each answer, four cases in all.
INSTANTIATE_TEST_SUITE_P(titleBarAndFileExit, exitQuestion,
                         ::testing::Values(exitCase{false, 2, true}, exitCase{false, 1, false},
                                           exitCase{true, 2, true}, exitCase{true, 1, false}));

TEST_F(taskWindowFixture, withAKnowledgeBaseExitIsDisabledButTheCloseButtonStillAsks)
{
    // With a knowledge base, File > Exit is disabled, but the close button still asks the same
    // question; answer 2 keeps the window visible.
    window->activateMenue(true);
    EXPECT_FALSE(window->isMenuEnabled(projectMenu::fileExit));
    auto asked = guiTest::answerNextMessageBox(2);
    window->close();
    EXPECT_EQ(asked->title, "Exit");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(taskWindowFixture, theEngineIsUnsetUntilAKnowledgeBaseIsOpened)
{
    // getEngine must throw an error whose user message is unsetMessage; reaching FAIL means it
    // returned normally.
    try {
        window->getEngine();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.userMessage(), unsetMessage);
    }
    // getDAL only has to throw an error; its message is not checked.
    EXPECT_THROW(window->getDAL(), error);
}

TEST_F(taskWindowFixture, anErrorInAHandlerIsShownAndTheWindowGoesOn)
{
    // A separate window outside the fixture, whose Data Test handler always throws.
    class failingWindow : public taskWindow {
    protected:
        void onDataTest(int) override { throw error("Engine NOT usable.", "taskWindow", "onDataTest"); }
    };
    auto* failing = new failingWindow();
    failing->show();
    // Armed before the trigger, so the error box shown while the handler fails is recorded and
    // dismissed.
    auto shown = guiTest::dismissNextError();
    failing->menuAction(projectMenu::dataTest)->trigger();
    ASSERT_TRUE(shown->shown);
    EXPECT_EQ(shown->text, "Engine NOT usable.");
    // The informative text is built from the error's second and third arguments.
    EXPECT_EQ(shown->informativeText, "Raised by taskWindow::onDataTest.");
    EXPECT_TRUE(failing->isVisible());
    // The responder is cleared before the window is destroyed directly, as closeTaskWindow does
    // before it closes one.
    failing->setCloseResponder({});
    delete failing;
}
