/*
 * Tests the Tagging dialog, opened from Tools > Tagging, on the example knowledge base: object
 * apple1, rules redRule and ripeRule, and one match left from an earlier run. The dialog's three
 * option boxes open with clear matches ticked and the other two unticked each time; Cancel and the
 * close button change nothing, and OK runs the steps the boxes choose. Lines of the matching pass
 * are picked out with isPassLine and checked only for their place; the dialog's own lines, the
 * matches dumped and the derived slots left are checked exactly for all eight combinations.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "../core/taggingTesting.h"
#include "guiTestSupport.h"
#include "messageForm.h"
#include "projectMenu.h"
#include "tagging.h"
#include "taskWindowSession.h"
#include "textForm.h"

using namespace orlun;

namespace {

// Captions find the boxes by text, so they must match the dialog's exactly.
const char* const clearMatchesCaption = "Clear matches from previous run before tagging";
const char* const storeTagsCaption = "Store tags as derived facts on object";
const char* const clearFactsCaption = "Clear derived facts from object before tagging";

QCheckBox* box(QWidget* dialog, const char* caption)
{
    auto* found = guiTest::findByText<QCheckBox>(dialog, caption);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void; a missing box
    // gives null.
    EXPECT_NE(found, nullptr) << caption;
    return found;
}

// Clicks the box's indicator, as a user ticks it.
void tick(QCheckBox* b)
{
    // A point near the left edge, halfway down, so the click lands on the indicator rather than
    // the caption.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

struct boxStates {
    bool clearMatches, storeTags, clearFacts;
    // The defaulted comparison lets EXPECT_EQ take all three states at once.
    friend bool operator==(const boxStates&, const boxStates&) = default;
};

boxStates statesOf(QWidget* dialog)
{
    return {box(dialog, clearMatchesCaption)->isChecked(), box(dialog, storeTagsCaption)->isChecked(),
            box(dialog, clearFactsCaption)->isChecked()};
}

using taggingTesting::derivedSlots;
using taggingTesting::dumpLine;
using taggingTesting::isPassLine;
using taggingTesting::oldMatch;
using taggingTesting::redMatch;
using taggingTesting::ripeMatch;

struct taggingFixture : guiTest::taskWindowSession {
    // Kept so tests can read matches, objects and derived slots and change rules directly.
    std::shared_ptr<data_factFile> dal;

    // One object with a native and a hand-entered derived slot, a rule on
    // each, and a match kept from an earlier run.
    void SetUp() override
    {
        guiTest::taskWindowSession::SetUp();
        fillKnowledgeBase();
    }

    void fillKnowledgeBase()
    {
        // Called again by taggingOptions to start its second pass from the example once more,
        // since the first pass changed it.
        dal = useKnowledgeBase();
        taggingTesting::fillExample(*dal);
        // Drops the lines written while filling, so the next newLines holds only the run's.
        newLines();
    }

    // Tools > Tagging; action acts on the dialog.
    void runTagging(std::function<void(QWidget*)> action)
    {
        // Set by the action; onNextModal runs it while choose is still in the dialog, so a dialog
        // that never opened fails here.
        bool reached = false;
        guiTest::onNextModal([&](QWidget* dialog) {
            reached = true;
            EXPECT_NE(qobject_cast<tagging*>(dialog), nullptr);
            action(dialog);
        });
        choose(projectMenu::toolsTagging);
        EXPECT_TRUE(reached);
    }
};

} // namespace

TEST_F(taggingFixture, theDialogAndItsDefaults)
{
    runTagging([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Tagging");
        auto* options = guiTest::findByText<QGroupBox>(dialog, "Options");
        ASSERT_NE(options, nullptr);
        // All three boxes sit directly in the Options group.
        for (const char* caption : {clearMatchesCaption, storeTagsCaption, clearFactsCaption})
            EXPECT_EQ(box(dialog, caption)->parentWidget(), options) << caption;
        EXPECT_NE(guiTest::findByText<QPushButton>(dialog, "&Help"), nullptr);
        auto* ok = guiTest::findByText<QPushButton>(dialog, "&OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(statesOf(dialog), (boxStates{true, false, false}));
        // Help does nothing; the dialog stays open.
        guiTest::clickButton(dialog, "&Help");
        EXPECT_TRUE(dialog->isVisible());
        guiTest::clickButton(dialog, "Cancel");
    });
}

TEST_F(taggingFixture, opensWithTheDefaultsWhateverWasChosenBefore)
{
    for (const char* closer : {"Cancel", "&OK"}) {
        runTagging([&](QWidget* dialog) {
            // Whatever the previous run chose, and whether it ended with Cancel or with OK, the
            // next opening shows the defaults again.
            EXPECT_EQ(statesOf(dialog), (boxStates{true, false, false})) << closer;
            tick(box(dialog, clearMatchesCaption));
            tick(box(dialog, storeTagsCaption));
            tick(box(dialog, clearFactsCaption));
            EXPECT_EQ(statesOf(dialog), (boxStates{false, true, true}));
            guiTest::clickButton(dialog, closer);
        });
    }
    runTagging([](QWidget* dialog) {
        EXPECT_EQ(statesOf(dialog), (boxStates{true, false, false}));
        guiTest::clickButton(dialog, "Cancel");
    });
}

TEST_F(taggingFixture, cancelAndTheCloseButtonDoNothing)
{
    const std::string derivedBefore = derivedSlots(*dal);
    for (bool byCloseButton : {false, true}) {
        runTagging([&](QWidget* dialog) {
            // Boxes are changed first, so a Cancel that applied them would show in the lines or
            // slots.
            tick(box(dialog, storeTagsCaption));
            tick(box(dialog, clearFactsCaption));
            if (byCloseButton)
                dialog->close();
            else
                guiTest::clickButton(dialog, "Cancel");
        });
        EXPECT_TRUE(newLines().empty());
        EXPECT_EQ(derivedSlots(*dal), derivedBefore);
        // Still one match, the earlier run's, and the one object.
        EXPECT_EQ(dal->matchCount(), 1u);
        EXPECT_EQ(dal->frameCount(), 1u);
    }
}

TEST_F(taggingFixture, okWithTheDefaultsWritesEveryLineInOrder)
{
    runTagging([](QWidget* dialog) { guiTest::clickButton(dialog, "&OK"); });
    // The lines of the condition matching are another class's; the rest, exactly.
    std::vector<std::string> lines = newLines();
    // Pass lines that start with Matching, Store match or No match stay and are checked in place;
    // only the other pass lines are dropped.
    std::erase_if(lines, [](const std::string& l) { return isPassLine(l) && !l.starts_with("Matching ") &&
                                                           !l.starts_with("Store match ") && !l.starts_with("No match "); });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Clearing previous matches.",
                         "Start tagging.",
                         "Matching object: apple1",
                         "Matching rule: redRule",
                         "Store match ObjectID: apple1 Domain: fruit Tag: apple RuleName: redRule",
                         "Matching rule: ripeRule",
                         "Store match ObjectID: apple1 Domain: state Tag: ready RuleName: ripeRule",
                         "Dumping result to console.",
                         redMatch,
                         ripeMatch,
                     }));
    // The earlier match was cleared and the two rules each stored one.
    EXPECT_EQ(dal->matchCount(), 2u);
}

struct optionCase {
    boxStates ticked;
    std::vector<std::string> lines; // the dialog's own lines, without those of the pass
    std::string derivedAfter;       // derived slots in storage order
};

class taggingOptions : public taggingFixture, public ::testing::WithParamInterface<optionCase> {};

// Each combination, ticked in both orders: the steps keep their order, the
// dump lists every match held, and the slots show what was cleared and stored.
TEST_P(taggingOptions, runInTheirOwnOrderWhateverTheOrderOfTicking)
{
    const optionCase& c = GetParam();
    // The second pass refills the knowledge base so it starts from the state the first pass began
    // with.
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "ticked last box first" : "ticked first box first");
        if (backwards)
            fillKnowledgeBase();
        runTagging([&](QWidget* dialog) {
            std::vector<std::pair<QCheckBox*, bool>> wanted{{box(dialog, clearMatchesCaption), c.ticked.clearMatches},
                                                            {box(dialog, storeTagsCaption), c.ticked.storeTags},
                                                            {box(dialog, clearFactsCaption), c.ticked.clearFacts}};
            if (backwards)
                std::reverse(wanted.begin(), wanted.end());
            // Ticks only the boxes whose state differs, so the defaults need no click and each box
            // is clicked at most once.
            for (auto [b, on] : wanted)
                if (b->isChecked() != on)
                    tick(b);
            ASSERT_EQ(statesOf(dialog), c.ticked);
            guiTest::clickButton(dialog, "&OK");
        });
        const std::vector<std::string> all = newLines();
        std::vector<std::string> own;
        // own keeps the dialog's lines, including the dump of matches, and is compared exactly.
        std::copy_if(all.begin(), all.end(), std::back_inserter(own), [](const std::string& l) { return !isPassLine(l); });
        EXPECT_EQ(own, c.lines);
        // The pass's lines stand between "Start tagging." and the dump.
        const auto start = std::find(all.begin(), all.end(), "Start tagging.");
        const auto dump = std::find(all.begin(), all.end(), "Dumping result to console.");
        ASSERT_TRUE(start != all.end() && dump != all.end());
        // The first pass line names the object, the only one in the example.
        EXPECT_EQ(*(start + 1), "Matching object: apple1");
        EXPECT_TRUE(std::all_of(start + 1, dump, isPassLine));
        EXPECT_EQ(derivedSlots(*dal), c.derivedAfter);
    }
}

// Across the cases the steps keep one order: clear matches, store tags, clear derived facts, then
// start. Clearing derived facts drops ripe=yes and with it ripeMatch; keeping matches leaves
// oldMatch first in the dump. Stored tags mirror the dumped matches: with nothing cleared,
// oldMatch, redMatch and ripeMatch give fruit=old, fruit=apple and state=ready before ripe=yes.
INSTANTIATE_TEST_SUITE_P(
    everyCombination, taggingOptions,
    ::testing::Values(
        optionCase{{true, false, false},
                   {"Clearing previous matches.", "Start tagging.", "Dumping result to console.", redMatch, ripeMatch},
                   "ripe=yes:1.0"},
        optionCase{{true, true, false},
                   {"Clearing previous matches.", "Stroring tags as new facts.", "Start tagging.",
                    "Dumping result to console.", redMatch, ripeMatch},
                   "state=ready:1.0 fruit=apple:0.45 ripe=yes:1.0"},
        optionCase{{true, false, true},
                   {"Clearing previous matches.", "Clearing derived facts.", "Start tagging.",
                    "Dumping result to console.", redMatch},
                   ""},
        optionCase{{true, true, true},
                   {"Clearing previous matches.", "Stroring tags as new facts.", "Clearing derived facts.",
                    "Start tagging.", "Dumping result to console.", redMatch},
                   "fruit=apple:0.45"},
        optionCase{{false, false, false},
                   {"Start tagging.", "Dumping result to console.", oldMatch, redMatch, ripeMatch},
                   "ripe=yes:1.0"},
        optionCase{{false, true, false},
                   {"Stroring tags as new facts.", "Start tagging.", "Dumping result to console.", oldMatch, redMatch,
                    ripeMatch},
                   "state=ready:1.0 fruit=apple:0.45 fruit=old:0.25 ripe=yes:1.0"},
        optionCase{{false, false, true},
                   {"Clearing derived facts.", "Start tagging.", "Dumping result to console.", oldMatch, redMatch},
                   ""},
        optionCase{{false, true, true},
                   {"Stroring tags as new facts.", "Clearing derived facts.", "Start tagging.",
                    "Dumping result to console.", oldMatch, redMatch},
                   "fruit=apple:0.45 fruit=old:0.25"}),
    [](const ::testing::TestParamInfo<optionCase>& info) {
        const boxStates& t = info.param.ticked;
        // Joins the names of the ticked boxes, e.g. clearMatches and clearFacts give
        // clearMatchesclearFacts; with none ticked the name would be empty, which gtest refuses,
        // so nothing is used.
        std::string name = std::string(t.clearMatches ? "clearMatches" : "") + (t.storeTags ? "storeTags" : "") +
                           (t.clearFacts ? "clearFacts" : "");
        return name.empty() ? std::string("nothing") : name;
    });

TEST_F(taggingFixture, nothingMatchingEndsWithTheDumpLine)
{
    // With no rules and the old match cleared by default, the dump lists nothing and its own line
    // comes last.
    dal->delete_rule("redRule");
    dal->delete_rule("ripeRule");
    runTagging([](QWidget* dialog) { guiTest::clickButton(dialog, "&OK"); });
    const auto lines = newLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Dumping result to console.");
}

TEST_F(taggingFixture, aLongPassLeavesTheMessageWindowShowingItsLastLinesOnceClosed)
{
    for (int i = 0; i < 400; ++i)
        dal->append_frame(symbol("pear" + std::to_string(i)), {slot(fact("colour", "red"), 0.9, slot_type::native)});
    runTagging([](QWidget* dialog) { guiTest::clickButton(dialog, "&OK"); });
    // One turn of the event loop after the dialog has closed brings the view up to date.
    QCoreApplication::processEvents();
    messageForm* form = messageForm::bound();
    ASSERT_NE(form, nullptr);
    const QStringList shown = form->view()->toPlainText().split('\n');
    // The window holds 1000 lines, so what it shows is the run's tail, ending with the last pear's
    // match.
    EXPECT_EQ(shown.size(), 1000);
    EXPECT_EQ(shown.back().toStdString(), dumpLine("pear399", "fruit", "apple", "redRule", "0.45"));
    EXPECT_EQ(shown.back().toStdString(), guiTest::messageLines().back());
    QScrollBar* bar = form->view()->verticalScrollBar();
    // Scrolled to the bottom, so the last line is in view.
    EXPECT_EQ(bar->value(), bar->maximum());
}
