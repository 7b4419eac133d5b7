/*
 * Tests the Data, Tools and Help menu commands on a task window session fixture. The fixture
 * supplies the window, choose for issuing a command, useKnowledgeBase for loading data and
 * newLines for reading the log lines written since the last read. Overview forms are tested in a
 * parameterised suite over facts and rules. Each form kind is described by a formKind holding its
 * command, its expected log lines and two views of the open forms: the window's own record list
 * and the forms actually present in the MDI area. The tests require both views to agree after
 * opening, switching, closing and a failed open.
 */
#include <cstdio>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "aboutDialog.h"
#include "engine.h"
#include "factsOverviewForm.h"
#include "guiTestSupport.h"
#include "projectMenu.h"
#include "rulesOverviewForm.h"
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
    // %p prints the address in the same platform format the log uses, so the expected reference
    // text matches.
    std::snprintf(text, sizeof text, "%p", address);
    return std::string(className) + "(" + text + ")";
}

// What tells one kind of overview form from the other.
struct formKind {
    const char* name;
    int command;
    const char* openLine;
    const char* displayLine;
    const char* switchLine;
    const char* closingLine;
    // The task window's list of open forms of this kind.
    std::function<std::vector<QWidget*>(guiTest::openTaskWindow&)> recorded;
    // The forms of this kind inside the task window.
    std::function<std::vector<QWidget*>(guiTest::openTaskWindow&)> shown;
};

template <class Form>
std::vector<QWidget*> widgets(const std::vector<Form*>& forms)
{
    // Converts the typed form list to QWidget pointers so both views can be compared for equality.
    return {forms.begin(), forms.end()};
}

template <class Form>
std::vector<QWidget*> formsIn(guiTest::openTaskWindow& window)
{
    std::vector<QWidget*> found;
    // Only subwindows whose content casts to Form are counted; forms of the other kind are
    // skipped.
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        if (auto* form = qobject_cast<Form*>(sub->widget()))
            found.push_back(form);
    return found;
}

const formKind factsForm{"facts",
                         projectMenu::dataFacts,
                         "Open new facts overview form.",
                         "Display facts overview form.",
                         "Switch to open facts overview form.",
                         "Closing facts overview form.",
                         [](guiTest::openTaskWindow& w) { return widgets(w.factsOverviewFormInstances); },
                         formsIn<factsOverviewForm>};

const formKind rulesForm{"rules",
                         projectMenu::dataRules,
                         "Open new rules overview form.",
                         "Display rules overview form",
                         "Switch to open rules form open",
                         "Closing rules overview form.",
                         [](guiTest::openTaskWindow& w) { return widgets(w.rulesOverviewFormInstances); },
                         formsIn<rulesOverviewForm>};

// Combines the session fixture with the parameter, so each TEST_P runs once for facts and once for
// rules.
class overviewForms : public commandsFixture, public ::testing::WithParamInterface<formKind> {};

} // namespace

TEST_P(overviewForms, openAtMostOneAndAgainAfterClosing)
{
    const formKind& kind = GetParam();
    useKnowledgeBase();
    // Drains the lines written while loading, so the checks below see only the command's own
    // lines.
    newLines();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        choose(kind.command);
        EXPECT_EQ(newLines(), (std::vector<std::string>{kind.openLine, kind.displayLine}));
        const auto opened = kind.shown(*window);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(kind.recorded(*window), opened);

        // A second command while the form is open switches to it and logs only the switch line; no
        // second form appears.
        choose(kind.command);
        EXPECT_EQ(newLines(), (std::vector<std::string>{kind.switchLine}));
        EXPECT_EQ(kind.shown(*window), opened);
        EXPECT_EQ(kind.recorded(*window), opened);

        // The QPointer becomes null when the form is destroyed, which is how the wait below
        // detects the close.
        QPointer<QWidget> form = opened.front();
        // Round 0 closes through the subwindow and round 1 through Cancel, so both close paths
        // must clear the record and allow a fresh open.
        if (round == 0)
            qobject_cast<QMdiSubWindow*>(form->parentWidget())->close(); // the title bar's close button
        else
            QTest::mouseClick(guiTest::findByText<QWidget>(form, "Cancel"), Qt::LeftButton);
        EXPECT_TRUE(guiTest::waitUntil([&] { return form.isNull(); }));
        EXPECT_EQ(newLines(), (std::vector<std::string>{kind.closingLine}));
        EXPECT_TRUE(kind.recorded(*window).empty());
    }
}

TEST_P(overviewForms, aFormThatCannotBeMadeIsNotRecorded)
{
    const formKind& kind = GetParam();
    // An engine without a data access layer, as File > Close leaves it; only
    // the menu state keeps the command away, so send it directly.
    window->theEngine = engine::create();
    auto shown = guiTest::dismissNextError();
    // The failed open must leave neither a record nor a subwindow. A later open on a loaded
    // knowledge base still has to work normally.
    window->sendCommand(kind.command);
    EXPECT_TRUE(shown->shown);
    EXPECT_TRUE(kind.recorded(*window).empty());
    EXPECT_TRUE(kind.shown(*window).empty());

    useKnowledgeBase();
    newLines();
    choose(kind.command);
    EXPECT_EQ(newLines(), (std::vector<std::string>{kind.openLine, kind.displayLine}));
    EXPECT_EQ(kind.recorded(*window).size(), 1u);
}

// The name lambda makes the instances appear as "facts" and "rules" in test names.
INSTANTIATE_TEST_SUITE_P(bothKinds, overviewForms, ::testing::Values(factsForm, rulesForm),
                         [](const ::testing::TestParamInfo<formKind>& info) { return std::string(info.param.name); });

TEST_F(commandsFixture, oneFormOfEachKindCanBeOpenTogether)
{
    useKnowledgeBase();
    newLines();
    choose(projectMenu::dataFacts);
    choose(projectMenu::dataRules);
    choose(projectMenu::dataFacts);
    // The third command switches to the facts form that is already open, so opening rules did not
    // close it.
    EXPECT_EQ(newLines(), (std::vector<std::string>{factsForm.openLine, factsForm.displayLine, rulesForm.openLine,
                                                    rulesForm.displayLine, factsForm.switchLine}));
    EXPECT_EQ(factsForm.shown(*window).size(), 1u);
    EXPECT_EQ(rulesForm.shown(*window).size(), 1u);
}

TEST_F(commandsFixture, dataTestReportsTheEngineInEachState)
{
    choose(projectMenu::dataTest);
    // Before any file is opened, the window has no engine.
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Engine NOT set."}));

    const std::string fileName = pathOf("kb.txt");
    guiTest::answerNextFileDialog(fileName);
    choose(projectMenu::fileNew);
    newLines();
    const std::shared_ptr<engine> opened = window->theEngine.get(); // kept, so that no later engine takes its address
    const engine* withDal = opened.get();
    const data_accessLayer* dal = window->getDAL().get();
    choose(projectMenu::dataTest);
    // reference builds class name, then the address in parentheses. The layer is logged under its
    // concrete class data_factFile.
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Engine " + reference("engine", withDal) + " set.",
                                                    "Data Access Layer " + reference("data_factFile", dal) + " set."}));

    // Closed without saving: an engine without a data access layer.
    guiTest::answerNextMessageBox(2);
    choose(projectMenu::fileClose);
    newLines();
    const engine* withoutDal = window->theEngine.get().get();
    // Because the old engine is still held, the engine made on close cannot reuse its address, so
    // the two references differ.
    EXPECT_NE(withoutDal, withDal);
    choose(projectMenu::dataTest);
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Engine " + reference("engine", withoutDal) + " set.",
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
    // Contents is stored grayed, yet every route below still reaches the help box.
    EXPECT_FALSE(window->isMenuEnabled(projectMenu::helpContents));
    for (const auto& [route, act] : routes) {
        // Keys reach the active window only.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Answered with button 1 because the help box has a single button.
        auto shown = guiTest::answerNextMessageBox(1);
        act();
        ASSERT_TRUE(shown->shown) << route;
        EXPECT_EQ(shown->title, "ORLUN Help") << route;
        EXPECT_EQ(shown->text, "Please consult the user manual in the installation directory.") << route;
        EXPECT_EQ(shown->buttons.size(), 1u) << route;
    }
    // None of the four help routes writes to the log.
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
            // The about box is parented to the task window whether or not a knowledge base is
            // open.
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
