#pragma once
// The modal dialog in which one rule is entered or changed. Its conditions are
// edited in a working store of its own through the condition dialog; OK hands
// the rule to the rules overview form, Cancel discards everything.

#include <string>
#include <vector>

#include "baseOverviewListBoxController.h"
#include "button.h"
#include "dialog.h"
#include "rowStore.h"
#include "shared_domain.h"
#include "unset.h"

namespace orlun {

class baseOverviewListBox;
class editControl;
class groupBox;
class listBox;
class radioButton;
class realControl;
class rulesOverviewForm;

class ruleDialog : public dialog, public baseOverviewListBoxController {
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

    button* ok_ctl = nullptr;
    button* cancel_ctl = nullptr;
    button* help_ctl = nullptr;
    baseOverviewListBox* baseOverviewListBox_ctl = nullptr;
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
    void addCondition(const condition& c);
    void addConditionListBox(const condition& c);
    button::actionResponse onOkClick();

    static std::vector<std::string> rowOf(const condition& c);

    unset<rulesOverviewForm*> parentRulesOverviewForm;
    unset<listBox*> conditionsListBox;
    std::vector<condition> conditions;
    rowStore<condition> rowCondition;
};

} // namespace orlun
