// A whole session as a user works it: a new knowledge base filled through the
// forms and dialogs, tagged, saved, closed and opened again.
#include <algorithm>

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "guiTestSupport.h"
#include "listBox.h"
#include "projectMenu.h"
#include "realControl.h"
#include "taskWindowSession.h"
#include "textForm.h"

using namespace orlun;

namespace {

// Finds the widget by caption and fails with the caption and window title when nothing matches.
// Checkable buttons are clicked near their left edge; all other widgets are clicked in the middle.
void click(QWidget* root, const char* caption)
{
    QWidget* target = guiTest::findByText(root, caption);
    ASSERT_NE(target, nullptr) << caption << " in " << root->windowTitle().toStdString();
    if (auto* option = qobject_cast<QAbstractButton*>(target); option && option->isCheckable()) {
        // On the indicator, where a click always lands.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
        // An option that stays unchecked after the click fails here, naming its caption.
        EXPECT_TRUE(option->isChecked()) << caption;
        return;
    }
    QTest::mouseClick(target, Qt::LeftButton);
}

// Replaces the text of the field that shows initialText by typing.
void type(QWidget* root, const char* initialText, const std::string& text)
{
    for (QLineEdit* field : root->findChildren<QLineEdit*>())
        if (field->text() == initialText && !qobject_cast<realControl*>(field)) {
            // Selecting all and pressing Delete clears the field through key events, as a user
            // would, before the new text is typed.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, QString::fromStdString(text));
            // Only the first matching field is changed.
            return;
        }
    ADD_FAILURE() << "no field \"" << initialText << "\" in " << root->windowTitle().toStdString();
}

// Types the numbers into the real-number fields, top to bottom.
void typeReals(QWidget* root, const std::vector<const char*>& numbers)
{
    auto fields = root->findChildren<realControl*>();
    // findChildren gives creation order, so sorting by y maps the numbers to the fields from top
    // to bottom.
    std::sort(fields.begin(), fields.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    // A count mismatch stops the helper before anything is typed.
    ASSERT_EQ(fields.size(), numbers.size()) << root->windowTitle().toStdString();
    // keyClicks appends to whatever the real field already shows.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        QTest::keyClicks(fields[i], numbers[i]);
}

// Runs action on the next modal window, which must carry title.
void onDialog(const char* title, std::function<void(QWidget*)> action)
{
    // The action is moved into the handler so that it outlives this call; title is copied as a
    // pointer to a literal.
    guiTest::onNextModal([title, action = std::move(action)](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), title);
        action(dialog);
    });
}

// One slot for the Slot Dialog: name, value and the certainty factor typed into its only real
// field.
struct slotEntry {
    const char* name;
    const char* value;
    const char* cf;
};

// One rule condition; threshold and weight go into the condition dialog's two real fields,
// threshold in the upper one.
struct conditionEntry {
    const char* name;
    const char* value;
    const char* threshold;
    const char* weight;
};

// True when every line of wanted stands in lines, in that order.
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    auto at = lines.begin();
    for (const std::string& w : wanted) {
        // Each search starts just past the previous match, so wanted lines must keep their order
        // while other lines may sit between them. Lines {a, x, b} pass for {a, b}; lines {b, a}
        // fail, because b is searched for only after a.
        at = std::find(at, lines.end(), w);
        if (at == lines.end()) {
            ADD_FAILURE() << "missing or out of order: " << w;
            return false;
        }
        ++at;
    }
    return true;
}

// Renders slots as space-separated "name=value:cf:d", with d for derived and n for any other type,
// such as "size=tiny:0.75:d".
std::string slotsText(const std::vector<slot>& frameSlots)
{
    std::string out;
    for (const slot& s : frameSlots)
        out += (out.empty() ? "" : " ") + s.name().str() + "=" + s.value().str() + ":" + textForm::real(s.cf()) +
               (s.type() == slot_type::derived ? ":d" : ":n");
    return out;
}

struct endToEnd : guiTest::taskWindowSession {
    // The form titled title inside the task window.
    QWidget* form(const char* title)
    {
        // Matches the content widget's window title and answers null when no such form is open,
        // which the close waits poll for.
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->windowTitle() == title)
                return sub->widget();
        return nullptr;
    }

    // Each handler is queued before the click that opens its dialog, because the dialog runs
    // modally inside that click. The frame handler is queued, then New on the facts form opens it.
    // Inside it, each slot handler is queued before the New that opens the slot dialog.
    void addObject(QWidget* facts, const char* objectID, const std::vector<slotEntry>& entries)
    {
        onDialog("Frame Dialog", [&](QWidget* dialog) {
            type(dialog, "Object ID", objectID);
            for (const slotEntry& s : entries) {
                onDialog("Slot Dialog", [&](QWidget* slotDialog) {
                    type(slotDialog, "Name", s.name);
                    type(slotDialog, "Value", s.value);
                    typeReals(slotDialog, {s.cf});
                    click(slotDialog, "&OK");
                });
                // This New opens the Slot Dialog handled just above; its OK adds one slot to the
                // frame.
                click(dialog, "New");
            }
            click(dialog, "&OK");
        });
        click(facts, "New");
    }

    // Follows the same queue-then-click order as addObject. It fills the rule fields, types the
    // relevance into the only real field, picks AND and adds each condition through its own
    // dialog.
    void addRule(QWidget* rules, const char* name, const char* domain, const char* tag, const char* relevance,
                 const std::vector<conditionEntry>& conditions)
    {
        onDialog("Rule Dialog", [&](QWidget* dialog) {
            type(dialog, "Name", name);
            type(dialog, "Domain", domain);
            type(dialog, "Tag", tag);
            type(dialog, "Description", std::string("The rule ") + name);
            typeReals(dialog, {relevance});
            // AND is a checkable option, so click checks that it ends up selected.
            click(dialog, "AND");
            for (const conditionEntry& c : conditions) {
                onDialog("RuleConditionDialog", [&](QWidget* conditionDialog) {
                    type(conditionDialog, "Name", c.name);
                    type(conditionDialog, "Value", c.value);
                    typeReals(conditionDialog, {c.threshold, c.weight});
                    click(conditionDialog, "&OK");
                });
                click(dialog, "New");
            }
            click(dialog, "&OK");
        });
        click(rules, "New");
    }
};

} // namespace

TEST_F(endToEnd, newFillTagSaveCloseOpen)
{
    const std::string fileName = pathOf("orchard.txt");

    // File > New.
    guiTest::answerNextFileDialog(fileName);
    choose(projectMenu::fileNew);
    ASSERT_TRUE(window->isMenuEnabled(projectMenu::dataFacts));

    // Two objects through the facts overview form.
    choose(projectMenu::dataFacts);
    QWidget* facts = form("Facts Overview");
    ASSERT_NE(facts, nullptr);
    addObject(facts, "apple1", {{"colour", "red", "1.0"}, {"size", "small", "0.5"}});
    addObject(facts, "pear1", {{"colour", "green", "1.0"}, {"size", "small", "0.75"}});
    auto* objectRows = facts->findChild<listBox*>();
    ASSERT_NE(objectRows, nullptr);
    EXPECT_EQ(objectRows->getCount(), 2);
    // OK closes the form; the wait polls until its subwindow is gone.
    click(facts, "&OK");
    ASSERT_TRUE(guiTest::waitUntil([&] { return form("Facts Overview") == nullptr; }));

    // Two rules through the rules overview form.
    choose(projectMenu::dataRules);
    QWidget* rules = form("Rules Overview");
    ASSERT_NE(rules, nullptr);
    addRule(rules, "redFruit", "fruit", "apple", "0.5",
            {{"colour", "red", "0.5", "1.0"}, {"size", "small", "0.25", "0.5"}});
    addRule(rules, "smallThing", "size", "tiny", "1.0", {{"size", "small", "0.5", "1.0"}});
    click(rules, "&OK");
    ASSERT_TRUE(guiTest::waitUntil([&] { return form("Rules Overview") == nullptr; }));

    // Tools > Tagging, storing the tags.
    onDialog("Tagging", [](QWidget* dialog) {
        // A checkable option; click fails unless it ends up checked.
        click(dialog, "Store tags as derived facts on object");
        click(dialog, "&OK");
    });
    // The tagging dialog opens modally during this command, and the handler queued above runs
    // inside it.
    choose(projectMenu::toolsTagging);

    // Save, close without saving again, open.
    choose(projectMenu::fileSave);
    guiTest::answerNextMessageBox(2);
    choose(projectMenu::fileClose);
    EXPECT_FALSE(window->isMenuEnabled(projectMenu::dataFacts));
    guiTest::answerNextFileDialog(fileName);
    choose(projectMenu::fileOpen);
    // Every queued handler and answer was used, so each expected dialog did open.
    EXPECT_EQ(guiTest::pendingModalActions(), 0);

    // pear1 matches only smallThing because its colour is green. The "No match" line in the log
    // below shows the same.
    const std::vector<std::string> dump{
        "ObjectID: apple1, Domain: fruit, Tag: apple, RuleName: redFruit, WeightedRelevanceFactor: 0.625",
        "ObjectID: apple1, Domain: size, Tag: tiny, RuleName: smallThing, WeightedRelevanceFactor: 0.5",
        "ObjectID: pear1, Domain: size, Tag: tiny, RuleName: smallThing, WeightedRelevanceFactor: 0.75",
    };
    const std::vector<std::string> lines = newLines();
    std::vector<std::string> wanted{"Database " + fileName + " opened",
                                    "Open new facts overview form.",
                                    "Display facts overview form.",
                                    "Closing facts overview form.",
                                    "Open new rules overview form.",
                                    "Display rules overview form",
                                    "Closing rules overview form.",
                                    "Stroring tags as new facts.",
                                    "Start tagging.",
                                    "Matching object: apple1",
                                    "Store match ObjectID: apple1 Domain: fruit Tag: apple RuleName: redFruit",
                                    "Store match ObjectID: apple1 Domain: size Tag: tiny RuleName: smallThing",
                                    "Matching object: pear1",
                                    "No match ObjectID: pear1 RuleName: redFruit",
                                    "Store match ObjectID: pear1 Domain: size Tag: tiny RuleName: smallThing",
                                    "Match of Rule redFruit as new tag (Name: fruit Value: apple, CF: 0.625) stored on apple1.",
                                    "Match of Rule smallThing as new tag (Name: size Value: tiny, CF: 0.5) stored on apple1.",
                                    "Match of Rule smallThing as new tag (Name: size Value: tiny, CF: 0.75) stored on pear1.",
                                    "Dumping result to console."};
    wanted.insert(wanted.end(), dump.begin(), dump.end());
    wanted.insert(wanted.end(), {"Current database saved.", "Current database closed.", "Database " + fileName + " opened",
                                 "Consulting " + fileName, "Current database opened."});
    EXPECT_TRUE(inOrder(lines, wanted));
    // The dump is the last thing tagging wrote.
    const auto dumped = std::find(lines.begin(), lines.end(), "Dumping result to console.");
    ASSERT_NE(dumped, lines.end());
    // The three dump lines follow the dump header directly, and the save line comes right after
    // them.
    EXPECT_EQ(std::vector<std::string>(dumped + 1, dumped + 4), dump);
    EXPECT_EQ(*(dumped + 4), "Current database saved.");

    // What was read back: the tagged objects first, the tag stored last first.
    std::vector<std::pair<std::string, std::vector<slot>>> objects;
    // Returning true keeps the loop going over every frame.
    window->getDAL()->loop_frame([&](symbol id, const std::vector<slot>& frameSlots) {
        objects.emplace_back(id.str(), frameSlots);
        return true;
    });
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].first, "pear1");
    EXPECT_EQ(objects[1].first, "apple1");
    const std::string pear = slotsText(objects[0].second);
    const std::string apple = slotsText(objects[1].second);
    // Derived tags lead each object's slots, newest first: apple1 got fruit and then size, so size
    // comes first.
    EXPECT_TRUE(pear.starts_with("size=tiny:0.75:d ")) << pear;
    EXPECT_TRUE(apple.starts_with("size=tiny:0.5:d fruit=apple:0.625:d ")) << apple;
    // Native slots are searched anywhere in the text, so the test does not fix their order.
    for (const char* native : {"colour=green:1.0:n", "size=small:0.75:n"})
        EXPECT_NE(pear.find(native), std::string::npos) << native;
    for (const char* native : {"colour=red:1.0:n", "size=small:0.5:n"})
        EXPECT_NE(apple.find(native), std::string::npos) << native;
    std::vector<std::string> matches;
    window->getDAL()->loop_match([&](symbol id, symbol domain, symbol tag, symbol rule, double factor) {
        matches.push_back("ObjectID: " + id.str() + ", Domain: " + domain.str() + ", Tag: " + tag.str() +
                          ", RuleName: " + rule.str() + ", WeightedRelevanceFactor: " + textForm::real(factor));
        return true;
    });
    // The matches read back from the file must print exactly as the dump did before saving.
    EXPECT_EQ(matches, dump);
    std::vector<std::string> ruleNames;
    window->getDAL()->loop_rule([&](symbol name, const rule_body& body) {
        ruleNames.push_back(name.str() + ":" + std::to_string(body.conditions().size()));
        return true;
    });
    // Each rule is listed with its condition count, 2 for redFruit and 1 for smallThing, as
    // entered above.
    EXPECT_EQ(ruleNames, (std::vector<std::string>{"redFruit:2", "smallThing:1"}));

    // The file's records, UTF-16LE with its mark.
    QFile file(QString::fromStdString(fileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The text is read as two bytes per unit after the mark, so the integer division drops an odd
    // trailing byte.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    for (const char* record :
         {R"(match("apple1","fruit","apple","redFruit",0.625))", R"(match("apple1","size","tiny","smallThing",0.5))",
          R"(match("pear1","size","tiny","smallThing",0.75))", R"(s(f("fruit","apple"),0.625,derived))",
          R"(s(f("size","tiny"),0.75,derived))", R"(rule("smallThing",rb("size","tiny","The rule smallThing",)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(record))) << record;
    // Exactly one frame record per object.
    EXPECT_EQ(text.count(QStringLiteral("frame(")), 2);
}
