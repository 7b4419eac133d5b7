/*
 * Builds and runs the dialog for one rule: name, domain, tag, description, relevance, an AND or OR
 * mode and a list of conditions. The conditions live in rowCondition, which keeps both the entries
 * and the lines of the list control. New and Edit open the condition dialog, which calls back into
 * addConditionRebuild, and Delete removes the selected entry. OK reads every control, builds a
 * rule_body and passes it to the rules overview form; nothing reaches the knowledge base before
 * that.
 */
#include "ruleDialog.h"

#include "baseOverviewListBox.h"
#include "editControl.h"
#include "groupBox.h"
#include "radioButton.h"
#include "realControl.h"
#include "ruleConditionDialog.h"
#include "rulesOverviewForm.h"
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

ruleDialog::ruleDialog(rulesOverviewForm* parent) : listEditingDialog(parent)
{
    generatedInitialize();
    parentRulesOverviewForm = parent;
    // rowCondition needs the list control before any entry is added, since it writes lines into
    // it.
    rowCondition.setListBox(baseOverviewListBox_ctl->getListBox());
    // A new rule starts in AND mode.
    radioButtonAnd_ctl->setRadioState(radioButton::radioState::checked);
    customControlInitialize();
}

ruleDialog::ruleDialog(rulesOverviewForm* parent, symbol ruleName, const rule_body& body) : listEditingDialog(parent)
{
    generatedInitialize();
    parentRulesOverviewForm = parent;
    rowCondition.setListBox(baseOverviewListBox_ctl->getListBox());
    customControlInitialize(ruleName, body);
}

void ruleDialog::generatedInitialize()
{
    setDialogWindow("Rule Dialog", 50, 40, 361, 258);
    addButtonRow(196, 64);
    addListControl(32, 68);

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

    // The radio buttons are children of the group box, so their positions are relative to it.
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
        // Each condition goes into the store and gets its own list line, so the list is built
        // once, with no refill per condition.
        rowCondition.add(c);
        rowCondition.addLine(c);
    }
    realControlRelevance_ctl->setReal(body.relevance());
    // Any mode other than or_mode checks AND.
    const bool orMode = body.mode() == mode_type::or_mode;
    (orMode ? radioButtonOr_ctl : radioButtonAnd_ctl)->setRadioState(radioButton::radioState::checked);
    customControlInitialize();
}

void ruleDialog::customControlInitialize()
{
    placeListControl("Conditions");
}

void ruleDialog::addConditionRebuild(const condition& c)
{
    rowCondition.addRebuild(c);
}

void ruleDialog::onNewClick(QWidget*)
{
    ruleConditionDialog::display(this);
}

void ruleDialog::onEditClick(QWidget*)
{
    if (const std::optional<condition> row = rowCondition.selected())
        ruleConditionDialog::display(this, *row);
}

void ruleDialog::onDeleteClick(QWidget*)
{
    rowCondition.deleteSelected();
}

button::actionResponse ruleDialog::onOkClick(button&)
{
    const symbol ruleName(editName_ctl->getText());
    const symbol domain(editDomain_ctl->getText());
    const symbol tag(editTag_ctl->getText());
    const std::string description = editDescription_ctl->getText();
    const double relevance = realControlRelevance_ctl->getReal();
    // OR only when its button is checked; otherwise the rule is stored in AND mode.
    const mode_type mode = radioButtonOr_ctl->getRadioState() == radioButton::radioState::checked
                               ? mode_type::or_mode
                               : mode_type::and_mode;
    // Store order, so that a rule confirmed unchanged keeps its condition order.
    conditions = rowCondition.entries();
    // The overview form replaces the first rule of the entered name, so a renamed rule is stored
    // as a new one and the rule under the old name stays.
    parentRulesOverviewForm.get()->addRuleRebuild(ruleName,
                                                  rule_body(domain, tag, description, conditions, relevance, mode));
    return button::actionResponse::defaultAction;
}

} // namespace orlun
