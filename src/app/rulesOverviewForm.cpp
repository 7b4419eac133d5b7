#include "rulesOverviewForm.h"

#include "baseOverviewListBox.h"
#include "button.h"
#include "data_accessLayer.h"
#include "dialogButtons.h"
#include "dialogFont.h"
#include "listBox.h"
#include "ruleDialog.h"
#include "stdioStream.h"
#include "taskWindow.h"

namespace orlun {

rulesOverviewForm* rulesOverviewForm::display(taskWindow* parent)
{
    stdio::write("Display rules overview form\n");
    auto* form = new rulesOverviewForm(parent);
    form->show();
    return form;
}

rulesOverviewForm::rulesOverviewForm(taskWindow* parent) : formWindow(parent)
{
    generatedInitialize();
    parentTaskWindow = parent;
    dal = parent->getDAL();
    ruleListBox = baseOverviewListBox_ctl->getListBox();
    customControlInitialize();
}

void rulesOverviewForm::generatedInitialize()
{
    setFont(dialogFont::get());
    setText("Rules Overview");
    setRect(50, 40, 336, 198);
    setDecoration({titleButton::closeButton, titleButton::maximizeButton, titleButton::minimizeButton});
    setBorder(windowBorder::sizeBorder);
    setState({18, 17});
    addDestroyListener([this] { onDestroy(); });

    const dialogButtons buttons = dialogButtons::create(this, 136, 48);
    ok_ctl = buttons.ok;
    cancel_ctl = buttons.cancel;
    help_ctl = buttons.help;

    baseOverviewListBox_ctl = new baseOverviewListBox(this);
    baseOverviewListBox_ctl->setPosition(24, 10);
    baseOverviewListBox_ctl->setSize(240, 120);

    setDefaultButton(ok_ctl);
}

void rulesOverviewForm::customControlInitialize()
{
    baseOverviewListBox_ctl->setGroupBoxTitle("Rules");
    addRulesListBox();
    baseOverviewListBox_ctl->setContainer(this);
}

void rulesOverviewForm::addRulesListBox()
{
    // Sorted once, not row by row.
    std::vector<std::string> ruleNames;
    dal.get()->loop_rule([&ruleNames](symbol ruleName, const rule_body&) {
        ruleNames.push_back(ruleName.str());
        return true;
    });
    ruleListBox.get()->addAll(std::move(ruleNames));
}

std::optional<symbol> rulesOverviewForm::selectedRuleName() const
{
    const std::vector<std::string> selected = ruleListBox.get()->getSelectedColumns();
    if (selected.empty())
        return std::nullopt;
    return symbol(selected.front());
}

void rulesOverviewForm::onNewClick(QWidget*)
{
    ruleDialog::display(this);
}

void rulesOverviewForm::onEditClick(QWidget*)
{
    const auto ruleName = selectedRuleName();
    if (!ruleName)
        return;
    const auto body = dal.get()->firstRule(*ruleName);
    if (!body)
        return;
    ruleDialog::display(this, *ruleName, *body);
}

void rulesOverviewForm::onDeleteClick(QWidget*)
{
    const auto ruleName = selectedRuleName();
    if (!ruleName || !dal.get()->delete_rule(*ruleName))
        return;
    const std::vector<int> selected = ruleListBox.get()->getSelectedIndices();
    if (!selected.empty())
        ruleListBox.get()->delete_(selected.front());
}

void rulesOverviewForm::addRuleRebuild(symbol ruleName, const rule_body& body)
{
    addRule(ruleName, body);
    ruleListBox.get()->clearAll();
    addRulesListBox();
}

void rulesOverviewForm::addRule(symbol ruleName, const rule_body& body)
{
    if (dal.get()->delete_rule(ruleName))
        stdio::writef("Replace existing: %\n", ruleName);
    dal.get()->add_rule(ruleName, body);
}

void rulesOverviewForm::onDestroy()
{
    if (parentTaskWindow.get()->retractRulesOverviewForm(this))
        stdio::writef("Closing rules overview form.\n");
}

} // namespace orlun
