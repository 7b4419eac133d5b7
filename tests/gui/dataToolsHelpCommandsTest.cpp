#include <cstdio>

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "aboutDialog.h"
#include "engine.h"
#include "guiTestSupport.h"
#include "projectMenu.h"
#include "tagging.h"
#include "taskWindowSession.h"
#include "toolbar.h"

using namespace orlun;

namespace {

using commandsFixture = guiTest::taskWindowSession;

// As an object reference prints in a log line.
std::string reference(const char* className, const void* address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return std::string(className) + "(" + text + ")";
}

} // namespace

TEST_F(commandsFixture, dataTestReportsTheEngineInEachState)
{
    choose(projectMenu::dataTest);
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Engine NOT set."}));

    const auto dal = useKnowledgeBase();
    const engine* withDal = window->theEngine.get().get();
    choose(projectMenu::dataTest);
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Engine " + reference("engine", withDal) + " set.",
                                                    "Data Access Layer " +
                                                        reference("data_factFile",
                                                                  static_cast<const data_accessLayer*>(dal.get())) +
                                                        " set."}));

    // As File > Close leaves it: an engine without a data access layer.
    window->theEngine = engine::create();
    window->activateMenue(false);
    choose(projectMenu::dataTest);
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Engine " + reference("engine", window->theEngine.get().get()) +
                                                        " set.",
                                                    "Data Access Layer NOT set."}));
}

TEST_F(commandsFixture, theHelpBoxByEveryRoute)
{
    const std::vector<std::pair<const char*, std::function<void()>>> routes{
        {"Help > Local", [&] { choose(projectMenu::helpLocal); }},
        {"F1", [&] { QTest::keyClick(window, Qt::Key_F1); }},
        {"Ctrl+F1", [&] { QTest::keyClick(window, Qt::Key_F1, Qt::ControlModifier); }},
        {"tool bar Help", [&] { QTest::mouseClick(toolbar::buttonOf(window, projectMenu::helpContents), Qt::LeftButton); }},
    };
    EXPECT_FALSE(window->isMenuEnabled(projectMenu::helpContents));
    for (const auto& [route, act] : routes) {
        // Keys reach the active window only.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto shown = guiTest::answerNextMessageBox(1);
        act();
        ASSERT_TRUE(shown->shown) << route;
        EXPECT_EQ(shown->title, "ORLUN Help") << route;
        EXPECT_EQ(shown->text, "Please consult the user manual in the installation directory.") << route;
        EXPECT_EQ(shown->buttons.size(), 1u) << route;
    }
    EXPECT_TRUE(newLines().empty());
}

TEST_F(commandsFixture, helpAboutOpensTheAboutBoxWithOrWithoutAKnowledgeBase)
{
    for (bool open : {false, true}) {
        if (open)
            useKnowledgeBase();
        bool shown = false;
        guiTest::onNextModal([&](QWidget* modal) {
            shown = qobject_cast<aboutDialog*>(modal) != nullptr;
            EXPECT_EQ(modal->parentWidget(), window.data());
            EXPECT_EQ(modal->windowTitle(), "About");
            QTest::mouseClick(guiTest::findByText<QWidget>(modal, "&OK"), Qt::LeftButton);
        });
        choose(projectMenu::helpAbout);
        EXPECT_TRUE(shown) << open;
    }
    EXPECT_TRUE(newLines().empty());
}

TEST_F(commandsFixture, toolsTaggingOpensTheTaggingDialogOverTheTaskWindow)
{
    useKnowledgeBase();
    bool shown = false;
    guiTest::onNextModal([&](QWidget* modal) {
        shown = qobject_cast<tagging*>(modal) != nullptr;
        EXPECT_EQ(modal->parentWidget(), window.data());
        QTest::mouseClick(guiTest::findByText<QWidget>(modal, "Cancel"), Qt::LeftButton);
    });
    choose(projectMenu::toolsTagging);
    EXPECT_TRUE(shown);
}
