#pragma once
// A shown task window with a knowledge base in memory, and helpers to drive the
// rules overview form, the rule dialog and the condition dialog through their widgets.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

#include "baseOverviewListBox.h"
#include "data_factFile.h"
#include "factControl.h"
#include "guiTestSupport.h"
#include "listBox.h"
#include "ruleConditionDialog.h"
#include "ruleDialog.h"
#include "rulesOverviewForm.h"
#include "taskWindowSession.h"
#include "textForm.h"

namespace rulesTest {

using namespace orlun;

inline condition cond(const char* name, const char* value, double threshold, double weight)
{
    return condition(fact(symbol(name), symbol(value)), threshold, weight);
}

inline rule_body body(const char* tag, std::vector<condition> conditions = {}, mode_type mode = mode_type::and_mode,
                      double relevance = 1.0, const char* description = "A rule")
{
    return rule_body(symbol("Domain"), symbol(tag), description, std::move(conditions), relevance, mode);
}

using guiTest::clickRow;
using guiTest::rowsOf;

inline void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Clicks a radio button on its indicator: Qt takes clicks only on the indicator and the label.
inline void clickRadio(QRadioButton* b)
{
    QStyleOptionButton option;
    option.initFrom(b);
    const QRect indicator = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, b);
    QTest::mouseClick(b, Qt::LeftButton, {}, indicator.center());
}

// Replaces the field's text by typing.
inline void type(QLineEdit* field, const std::string& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromStdString(text));
}

// Runs action on the rule dialog that opens next; the action must close it.
inline void onRuleDialog(std::function<void(ruleDialog&)> action)
{
    guiTest::onNextModal([action = std::move(action)](QWidget* modal) {
        auto* d = dynamic_cast<ruleDialog*>(modal);
        ASSERT_NE(d, nullptr) << modal->windowTitle().toStdString();
        action(*d);
    });
}

// The same for the condition dialog.
inline void onConditionDialog(std::function<void(ruleConditionDialog&)> action)
{
    guiTest::onNextModal([action = std::move(action)](QWidget* modal) {
        auto* d = dynamic_cast<ruleConditionDialog*>(modal);
        ASSERT_NE(d, nullptr) << modal->windowTitle().toStdString();
        action(*d);
    });
}

inline listBox* conditionLines(ruleDialog& d)
{
    return d.baseOverviewListBox_ctl->getListBox();
}

struct rulesEditorFixture : guiTest::taskWindowSession {
    std::shared_ptr<data_accessLayer> kb = data_factFile::create("rules-editor-test.txt");
    QPointer<rulesOverviewForm> form;

    void SetUp() override
    {
        guiTest::taskWindowSession::SetUp();
        useKnowledgeBase(kb);
    }
    void TearDown() override
    {
        EXPECT_EQ(guiTest::pendingModalActions(), 0) << "a dialog that was expected did not open";
        guiTest::taskWindowSession::TearDown();
    }

    rulesOverviewForm* openForm()
    {
        form = rulesOverviewForm::display(window);
        return form;
    }
    listBox* ruleLines() { return form->baseOverviewListBox_ctl->getListBox(); }
    void clickNew() { click(form->baseOverviewListBox_ctl->new_ctl); }
    void clickEdit() { click(form->baseOverviewListBox_ctl->edit_ctl); }
    void clickDelete() { click(form->baseOverviewListBox_ctl->delete_ctl); }

    // Opens the first rule row whose text is name and runs action on its dialog.
    void editRule(const std::string& name, std::function<void(ruleDialog&)> action)
    {
        const auto lines = rowsOf(ruleLines());
        const auto found = std::find(lines.begin(), lines.end(), name);
        ASSERT_NE(found, lines.end()) << name;
        clickRow(ruleLines(), static_cast<int>(found - lines.begin()));
        onRuleDialog(std::move(action));
        clickEdit();
    }

    std::vector<std::pair<std::string, rule_body>> storedRules() const
    {
        std::vector<std::pair<std::string, rule_body>> stored;
        kb->loop_rule([&](symbol name, const rule_body& b) {
            stored.emplace_back(name.str(), b);
            return true;
        });
        return stored;
    }
};

// The body in a readable form, for failure messages.
inline std::string describe(const rule_body& b)
{
    std::string text = b.domain().str() + " " + b.tag().str() + " " + textForm::quoted(b.description()) + " [";
    for (const condition& c : b.conditions())
        text += "c(" + textForm::factText(c.getFact()) + "," + textForm::real(c.threshold()) + "," +
                textForm::real(c.weight()) + ")";
    return text + "] " + textForm::real(b.relevance()) + (b.mode() == mode_type::or_mode ? " or" : " and");
}

// Compares the stored rules with the expected names and bodies, reals bit for bit.
inline void expectRules(const std::vector<std::pair<std::string, rule_body>>& stored,
                        const std::vector<std::pair<std::string, rule_body>>& expected)
{
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE("rule " + std::to_string(i) + " " + expected[i].first);
        EXPECT_EQ(stored[i].first, expected[i].first);
        EXPECT_TRUE(identical(stored[i].second, expected[i].second))
            << describe(stored[i].second) << "\n  expected " << describe(expected[i].second);
    }
}

} // namespace rulesTest
