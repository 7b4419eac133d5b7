#pragma once
// The modal dialog in which one condition of a rule is entered or changed: a
// fact, a threshold and a weight. OK hands the condition to the rule dialog.

#include "factEntryDialog.h"
#include "shared_domain.h"
#include "unset.h"

namespace orlun {

class ruleDialog;

class ruleConditionDialog : public factEntryDialog {
    Q_OBJECT
public:
    // Both run the dialog modally and return once it has closed.
    static ruleConditionDialog* display(ruleDialog* parent);
    static ruleConditionDialog* display(ruleDialog* parent, const condition& c);

    realControl* realControlThreshold_ctl = nullptr;
    realControl* realControlWeight_ctl = nullptr;

private:
    explicit ruleConditionDialog(ruleDialog* parent);
    ruleConditionDialog(ruleDialog* parent, const condition& c);

    void generatedInitialize();
    void customControlInitialize(const condition& c);
    void customControlInitialize();
    button::actionResponse onOkClick(button& source) override;

    unset<ruleDialog*> parentRuleDialog;
};

} // namespace orlun
