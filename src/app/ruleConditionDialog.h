#pragma once
// The modal dialog in which one condition of a rule is entered or changed: a
// fact, a threshold and a weight. OK hands the condition to the rule dialog.

#include "button.h"
#include "dialog.h"
#include "shared_domain.h"
#include "unset.h"

namespace orlun {

class factControl;
class realControl;
class ruleDialog;

class ruleConditionDialog : public dialog {
    Q_OBJECT
public:
    // Both run the dialog modally and return once it has closed.
    static ruleConditionDialog* display(ruleDialog* parent);
    static ruleConditionDialog* display(ruleDialog* parent, const condition& c);

    button* ok_ctl = nullptr;
    button* cancel_ctl = nullptr;
    button* help_ctl = nullptr;
    factControl* factControl_ctl = nullptr;
    realControl* realControlThreshold_ctl = nullptr;
    realControl* realControlWeight_ctl = nullptr;

private:
    explicit ruleConditionDialog(ruleDialog* parent);
    ruleConditionDialog(ruleDialog* parent, const condition& c);

    void generatedInitialize();
    void customControlInitialize(const condition& c);
    void customControlInitialize();
    button::actionResponse onOkClick();

    unset<ruleDialog*> parentRuleDialog;
};

} // namespace orlun
