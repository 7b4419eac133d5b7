#include "ruleDialog.h"

#include "baseOverviewListBox.h"
#include "dialogButtons.h"
#include "dialogFont.h"
#include "editControl.h"
#include "groupBox.h"
#include "listBox.h"
#include "radioButton.h"
#include "realControl.h"
#include "ruleConditionDialog.h"
#include "rulesOverviewForm.h"
#include "stdioStream.h"
#include "textControl.h"

namespace orlun {

ruleDialog* ruleDialog::display(rulesOverviewForm* parent)
{
    auto* d = new ruleDialog(parent);
    d->show();
    return d;
}

ruleDialog* ruleDialog::display(rulesOverviewForm* parent, symbol ruleName, const rule_body& body)
{
    auto* d = new ruleDialog(parent, ruleName, body);
    d->show();
    return d;
}

ruleDialog::ruleDialog(rulesOverviewForm* parent) : dialog(parent)
{
    generatedInitialize();
    parentRulesOverviewForm = parent;
    conditionsListBox = baseOverviewListBox_ctl->getListBox();
    radioButtonAnd_ctl->setRadioState(radioButton::radioState::checked);
    customControlInitialize();
}

ruleDialog::ruleDialog(rulesOverviewForm* parent, symbol ruleName, const rule_body& body) : dialog(parent)
{
    generatedInitialize();
    parentRulesOverviewForm = parent;
    conditionsListBox = baseOverviewListBox_ctl->getListBox();
    customControlInitialize(ruleName, body);
}

void ruleDialog::generatedInitialize()
{
    setFont(dialogFont::get());
    setText("Rule Dialog");
    setRect(50, 40, 361, 258);
    setDecoration({titleButton::closeButton});
    setState({70});

    const dialogButtons buttons = dialogButtons::create(this, 196, 64);
    ok_ctl = buttons.ok;
    cancel_ctl = buttons.cancel;
    help_ctl = buttons.help;
    ok_ctl->setClickResponder([this](button&) { return onOkClick(); });

    baseOverviewListBox_ctl = new baseOverviewListBox(this);
    baseOverviewListBox_ctl->setPosition(32, 68);
    baseOverviewListBox_ctl->setSize(240, 120);

    editName_ctl = new editControl(this, "Name");
    editName_ctl->setPosition(68, 12);

    realControlRelevance_ctl = new realControl(this);
    realControlRelevance_ctl->setPosition(68, 30);
    realControlRelevance_ctl->setSize(48, 12);

    editDescription_ctl = new editControl(this, "Description");
    editDescription_ctl->setPosition(68, 48);
    editDescription_ctl->setWidth(156);

    editDomain_ctl = new editControl(this, "Domain");
    editDomain_ctl->setPosition(176, 12);

    editTag_ctl = new editControl(this, "Tag");
    editTag_ctl->setPosition(176, 30);

    groupBox_ctl = new groupBox(this, "Mode");
    groupBox_ctl->setPosition(228, 8);
    groupBox_ctl->setSize(68, 52);

    radioButtonAnd_ctl = new radioButton(groupBox_ctl, "AND");
    radioButtonAnd_ctl->setPosition(7, 4);
    radioButtonAnd_ctl->setWidth(54);

    radioButtonOr_ctl = new radioButton(groupBox_ctl, "OR");
    radioButtonOr_ctl->setPosition(7, 24);
    radioButtonOr_ctl->setWidth(54);

    (new textControl(this, "Description:"))->setPosition(16, 50);
    (new textControl(this, "Name:"))->setPosition(16, 12);
    (new textControl(this, "Domain:"))->setPosition(124, 12);
    (new textControl(this, "Tag:"))->setPosition(124, 30);
    (new textControl(this, "Relevance:"))->setPosition(16, 30);

    setDefaultButton(ok_ctl);
}

void ruleDialog::customControlInitialize(symbol ruleName, const rule_body& body)
{
    editName_ctl->setText(ruleName.str());
    editDomain_ctl->setText(body.domain().str());
    editTag_ctl->setText(body.tag().str());
    editDescription_ctl->setText(body.description());
    for (const condition& c : body.conditions()) {
        addCondition(c);
        addConditionListBox(c);
    }
    realControlRelevance_ctl->setReal(body.relevance());
    const bool orMode = body.mode() == mode_type::or_mode;
    (orMode ? radioButtonOr_ctl : radioButtonAnd_ctl)->setRadioState(radioButton::radioState::checked);
    customControlInitialize();
}

void ruleDialog::customControlInitialize()
{
    baseOverviewListBox_ctl->setGroupBoxTitle("Conditions");
    baseOverviewListBox_ctl->setContainer(this);
}

std::vector<std::string> ruleDialog::rowOf(const condition& c)
{
    return {c.name().str(), c.value().str()};
}

void ruleDialog::addCondition(const condition& c)
{
    if (rowCondition.replaceOrAppend(c))
        stdio::writef("Replace existing: %N %V\n", c.name(), c.value());
}

void ruleDialog::addConditionListBox(const condition& c)
{
    conditionsListBox.get()->addRow(rowOf(c));
}

void ruleDialog::addConditionRebuild(const condition& c)
{
    addCondition(c);
    conditionsListBox.get()->clearAll();
    for (const condition& row : rowCondition.rows())
        addConditionListBox(row);
}

void ruleDialog::onNewClick(QWidget*)
{
    ruleConditionDialog::display(this);
}

void ruleDialog::onEditClick(QWidget*)
{
    listBox* lines = conditionsListBox.get();
    const std::vector<int> selected = lines->getSelectedIndices();
    if (selected.empty())
        return;
    if (const condition* row = rowCondition.find(lines->getColumnsAt(selected.front())))
        // A copy: the condition dialog's OK changes the rows while it runs.
        ruleConditionDialog::display(this, condition(*row));
}

void ruleDialog::onDeleteClick(QWidget*)
{
    listBox* lines = conditionsListBox.get();
    const std::vector<int> selected = lines->getSelectedIndices();
    if (selected.empty())
        return;
    if (rowCondition.remove(lines->getColumnsAt(selected.front())))
        lines->delete_(selected.front());
}

button::actionResponse ruleDialog::onOkClick()
{
    const symbol ruleName(editName_ctl->getText());
    const symbol domain(editDomain_ctl->getText());
    const symbol tag(editTag_ctl->getText());
    const std::string description = editDescription_ctl->getText();
    const double relevance = realControlRelevance_ctl->getReal();
    const mode_type mode = radioButtonOr_ctl->getRadioState() == radioButton::radioState::checked
                               ? mode_type::or_mode
                               : mode_type::and_mode;
    // Store order, so that a rule confirmed unchanged keeps its condition order.
    conditions = rowCondition.entries();
    parentRulesOverviewForm.get()->addRuleRebuild(ruleName,
                                                  rule_body(domain, tag, description, conditions, relevance, mode));
    return button::actionResponse::defaultAction;
}

} // namespace orlun
