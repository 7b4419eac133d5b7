#include "ruleDialog.h"

#include <algorithm>

#include "baseOverviewListBox.h"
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

    ok_ctl = button::newOk(this);
    ok_ctl->setPosition(64, 196);
    ok_ctl->setSize(56, 16);
    ok_ctl->setDefaultHeight(false);
    ok_ctl->setAnchors({anchor::right, anchor::bottom});
    ok_ctl->setClickResponder([this](button&) { return onOkClick(); });

    cancel_ctl = button::newCancel(this);
    cancel_ctl->setPosition(128, 196);
    cancel_ctl->setSize(56, 16);
    cancel_ctl->setDefaultHeight(false);
    cancel_ctl->setAnchors({anchor::right, anchor::bottom});

    help_ctl = new button(this, "&Help");
    help_ctl->setPosition(192, 196);
    help_ctl->setSize(56, 16);
    help_ctl->setDefaultHeight(false);
    help_ctl->setAnchors({anchor::right, anchor::bottom});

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
    const auto row = rowOf(c);
    const auto found = std::find_if(rowCondition.begin(), rowCondition.end(),
                                    [&](const rowConditionEntry& e) { return e.row == row; });
    if (found != rowCondition.end()) {
        rowCondition.erase(found);
        stdio::writef("Replace existing: %N %V\n", c.name(), c.value());
    }
    rowCondition.push_back({row, c});
}

void ruleDialog::addConditionListBox(const condition& c)
{
    conditionsListBox.get()->addRow(rowOf(c));
}

void ruleDialog::addConditionRebuild(const condition& c)
{
    addCondition(c);
    conditionsListBox.get()->clearAll();
    for (const rowConditionEntry& e : rowCondition)
        addConditionListBox(e.c);
}

std::optional<ruleDialog::selectedEntry> ruleDialog::findSelected()
{
    listBox* lines = conditionsListBox.get();
    const std::vector<int> selected = lines->getSelectedIndices();
    if (selected.empty())
        return std::nullopt;
    const int position = selected.front();
    const std::vector<std::string> row = lines->getRowAt(position);
    const auto found = std::find_if(rowCondition.begin(), rowCondition.end(),
                                    [&](const rowConditionEntry& e) { return e.row == row; });
    if (found == rowCondition.end())
        return std::nullopt;
    return selectedEntry{found, position};
}

void ruleDialog::onNewClick(QWidget*)
{
    ruleConditionDialog::display(this);
}

void ruleDialog::onEditClick(QWidget*)
{
    if (const auto selected = findSelected()) {
        // A copy: the condition dialog's OK changes the store while it runs.
        const condition c = selected->entry->c;
        ruleConditionDialog::display(this, c);
    }
}

void ruleDialog::onDeleteClick(QWidget*)
{
    if (const auto selected = findSelected()) {
        rowCondition.erase(selected->entry);
        conditionsListBox.get()->delete_(selected->position);
    }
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
    for (const rowConditionEntry& e : rowCondition)
        conditions.push_back(e.c);
    parentRulesOverviewForm.get()->addRuleRebuild(ruleName,
                                                  rule_body(domain, tag, description, conditions, relevance, mode));
    return button::actionResponse::defaultAction;
}

} // namespace orlun
