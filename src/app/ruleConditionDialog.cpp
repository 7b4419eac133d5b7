/*
 * Builds the dialog for one rule condition: a fact control, and threshold and weight fields above
 * the button row. display creates and shows it, either empty for a new condition or filled from an
 * existing one. OK builds a condition from the controls and hands it to the rule dialog that
 * opened it, which puts it into its list.
 */
#include "ruleConditionDialog.h"

#include "factControl.h"
#include "realControl.h"
#include "ruleDialog.h"
#include "textControl.h"

namespace orlun {

ruleConditionDialog* ruleConditionDialog::display(ruleDialog* parent)
{
    auto* d = new ruleConditionDialog(parent);
    d->show();
    return d;
}

ruleConditionDialog* ruleConditionDialog::display(ruleDialog* parent, const condition& c)
{
    auto* d = new ruleConditionDialog(parent, c);
    d->show();
    return d;
}

ruleConditionDialog::ruleConditionDialog(ruleDialog* parent) : factEntryDialog(parent)
{
    generatedInitialize();
    parentRuleDialog = parent;
    customControlInitialize();
}

ruleConditionDialog::ruleConditionDialog(ruleDialog* parent, const condition& c) : factEntryDialog(parent)
{
    generatedInitialize();
    parentRuleDialog = parent;
    // The values are set before placeFactControl runs, the same closing step the new-condition
    // constructor takes.
    customControlInitialize(c);
    customControlInitialize();
}

void ruleConditionDialog::generatedInitialize()
{
    setDialogWindow("RuleConditionDialog", 50, 40, 294, 187);

    auto* thresholdLabel = new textControl(this, "Threshold:");
    thresholdLabel->setPosition(60, 86);
    auto* weightLabel = new textControl(this, "Weight:");
    weightLabel->setPosition(60, 104);

    // Labels sit at x 60 and their fields at x 124, on rows 86 and 104.
    addButtonRow(126, 28);
    addFactControl(12, 6, 219, 74);
    realControlThreshold_ctl = addRealField(124, 86);
    realControlWeight_ctl = addRealField(124, 104);

    setDefaultButton(ok_ctl);
}

void ruleConditionDialog::customControlInitialize(const condition& c)
{
    factControl_ctl->setFact(c.getFact());
    realControlThreshold_ctl->setReal(c.threshold());
    realControlWeight_ctl->setReal(c.weight());
}

void ruleConditionDialog::customControlInitialize()
{
    placeFactControl("Condition");
}

button::actionResponse ruleConditionDialog::onOkClick(button&)
{
    const fact f = factControl_ctl->getFact();
    const double threshold = realControlThreshold_ctl->getReal();
    const double weight = realControlWeight_ctl->getReal();
    // The rule dialog, not this one, decides by the fact's name and value whether the condition
    // replaces an existing entry.
    parentRuleDialog.get()->addConditionRebuild(condition(f, threshold, weight));
    return button::actionResponse::defaultAction;
}

} // namespace orlun
