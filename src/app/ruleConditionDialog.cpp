#include "ruleConditionDialog.h"

#include "dialogButtons.h"
#include "dialogFont.h"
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

ruleConditionDialog::ruleConditionDialog(ruleDialog* parent) : dialog(parent)
{
    generatedInitialize();
    parentRuleDialog = parent;
    customControlInitialize();
}

ruleConditionDialog::ruleConditionDialog(ruleDialog* parent, const condition& c) : dialog(parent)
{
    generatedInitialize();
    parentRuleDialog = parent;
    customControlInitialize(c);
    customControlInitialize();
}

void ruleConditionDialog::generatedInitialize()
{
    setFont(dialogFont::get());
    setText("RuleConditionDialog");
    setRect(50, 40, 294, 187);
    setDecoration({titleButton::closeButton});
    setState({70});

    auto* thresholdLabel = new textControl(this, "Threshold:");
    thresholdLabel->setPosition(60, 86);
    auto* weightLabel = new textControl(this, "Weight:");
    weightLabel->setPosition(60, 104);

    const dialogButtons buttons = dialogButtons::create(this, 126, 28);
    ok_ctl = buttons.ok;
    cancel_ctl = buttons.cancel;
    help_ctl = buttons.help;
    ok_ctl->setClickResponder([this](button&) { return onOkClick(); });

    factControl_ctl = new factControl(this);
    factControl_ctl->setPosition(12, 6);
    factControl_ctl->setSize(219, 74);

    realControlThreshold_ctl = new realControl(this);
    realControlThreshold_ctl->setPosition(124, 86);
    realControlThreshold_ctl->setAutoHScroll(false);
    realControlThreshold_ctl->setAlignBaseline(false);

    realControlWeight_ctl = new realControl(this);
    realControlWeight_ctl->setPosition(124, 104);
    realControlWeight_ctl->setAutoHScroll(false);
    realControlWeight_ctl->setAlignBaseline(false);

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
    factControl_ctl->setGroupBoxTitle("Condition");
    factControl_ctl->setContainer(this);
}

button::actionResponse ruleConditionDialog::onOkClick()
{
    const fact f = factControl_ctl->getFact();
    const double threshold = realControlThreshold_ctl->getReal();
    const double weight = realControlWeight_ctl->getReal();
    parentRuleDialog.get()->addConditionRebuild(condition(f, threshold, weight));
    return button::actionResponse::defaultAction;
}

} // namespace orlun
