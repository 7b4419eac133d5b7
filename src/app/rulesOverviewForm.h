#pragma once
// The form inside the task window that lists the rules of the open knowledge
// base by name, and where rules are created, edited (through the rule dialog)
// and deleted.

#include <memory>
#include <optional>

#include "baseOverviewListBoxController.h"
#include "formWindow.h"
#include "shared_domain.h"
#include "unset.h"

namespace orlun {

class baseOverviewListBox;
class button;
class data_accessLayer;
class listBox;
class taskWindow;

class rulesOverviewForm : public formWindow, public baseOverviewListBoxController {
    Q_OBJECT
public:
    // Shows the form and returns at once; the form stays open.
    static rulesOverviewForm* display(taskWindow* parent);

    void onNewClick(QWidget* source) override;
    void onEditClick(QWidget* source) override;
    void onDeleteClick(QWidget* source) override;
    // Stores the rule in place of the first rule of that name, if any, and refills the list.
    void addRuleRebuild(symbol ruleName, const rule_body& body);

    button* ok_ctl = nullptr;
    button* cancel_ctl = nullptr;
    button* help_ctl = nullptr;
    baseOverviewListBox* baseOverviewListBox_ctl = nullptr;

private:
    explicit rulesOverviewForm(taskWindow* parent);

    void generatedInitialize();
    void customControlInitialize();
    void addRule(symbol ruleName, const rule_body& body);
    // Adds the name of every rule, in storage order; the list box sorts them.
    void addRulesListBox();
    void onDestroy();
    // The rule name behind the selected row, if a row is selected.
    std::optional<symbol> selectedRuleName() const;

    unset<taskWindow*> parentTaskWindow;
    unset<std::shared_ptr<data_accessLayer>> dal;
    unset<listBox*> ruleListBox;
};

} // namespace orlun
