#pragma once
// The modal dialog in which one rule is entered or changed. Its conditions are
// edited in a working store of its own through the condition dialog; OK hands
// the rule to the rules overview form, Cancel discards everything.

#include <string>
#include <vector>

#include "entryListEditor.h"
#include "listEditingDialog.h"
#include "shared_domain.h"
#include "unset.h"

namespace orlun {

class editControl;
class groupBox;
class radioButton;
class realControl;
class rulesOverviewForm;

class ruleDialog : public listEditingDialog {
    Q_OBJECT
public:
    // Both run the dialog modally and return once it has closed.
    static ruleDialog* display(rulesOverviewForm* parent);
    static ruleDialog* display(rulesOverviewForm* parent, symbol ruleName, const rule_body& body);

    void onNewClick(QWidget* source) override;
    void onEditClick(QWidget* source) override;
    void onDeleteClick(QWidget* source) override;
    // Puts c into the store in place of the entry with its name and value, and refills the list.
    void addConditionRebuild(const condition& c);

    editControl* editName_ctl = nullptr;
    editControl* editTag_ctl = nullptr;
    editControl* editDescription_ctl = nullptr;
    realControl* realControlRelevance_ctl = nullptr;
    editControl* editDomain_ctl = nullptr;
    groupBox* groupBox_ctl = nullptr;
    radioButton* radioButtonAnd_ctl = nullptr;
    radioButton* radioButtonOr_ctl = nullptr;

private:
    explicit ruleDialog(rulesOverviewForm* parent);
    ruleDialog(rulesOverviewForm* parent, symbol ruleName, const rule_body& body);

    void generatedInitialize();
    void customControlInitialize(symbol ruleName, const rule_body& body);
    void customControlInitialize();
    button::actionResponse onOkClick(button& source) override;

    unset<rulesOverviewForm*> parentRulesOverviewForm;
    std::vector<condition> conditions;
    entryListEditor<condition> rowCondition;
};

} // namespace orlun
