#pragma once
// The form inside the task window that lists the rules of the open knowledge
// base by name, and where rules are created, edited (through the rule dialog)
// and deleted.

#include "overviewForm.h"
#include "shared_domain.h"

namespace orlun {

class rulesOverviewForm : public overviewForm {
    Q_OBJECT
public:
    // Shows the form and returns at once; the form stays open.
    static rulesOverviewForm* display(taskWindow* parent);

    void onNewClick(QWidget* source) override;
    // Stores the rule in place of the first rule of that name, if any, and refills the list.
    void addRuleRebuild(symbol ruleName, const rule_body& body);

private:
    explicit rulesOverviewForm(taskWindow* parent);

    void generatedInitialize();
    std::vector<std::string> storedNames() const override;
    void editRecord(symbol ruleName) override;
    bool deleteRecord(symbol ruleName) override;
    void onDestroy() override;
};

} // namespace orlun
