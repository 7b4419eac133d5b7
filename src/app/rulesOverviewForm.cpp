/*
 * Lists the knowledge base's rules through the shared overview form and maps its hooks onto rule
 * calls of the data layer. New and edited rules come back from the rule dialog through
 * addRuleRebuild.
 */
#include "rulesOverviewForm.h"

#include "data_accessLayer.h"
#include "listBox.h"
#include "ruleDialog.h"
#include "stdioStream.h"
#include "taskWindow.h"

namespace orlun {

rulesOverviewForm* rulesOverviewForm::display(taskWindow* parent)
{
    stdio::write("Display rules overview form\n");
    auto* form = new rulesOverviewForm(parent);
    form->show();
    return form;
}

rulesOverviewForm::rulesOverviewForm(taskWindow* parent) : overviewForm(parent)
{
    generatedInitialize();
    // The window and list control exist before attachKnowledgeBase fills the list.
    attachKnowledgeBase(parent, "Rules");
}

void rulesOverviewForm::generatedInitialize()
{
    setFormWindow("Rules Overview", 50, 40, 336, 198, 136, 48, 24, 10);
}

std::vector<std::string> rulesOverviewForm::storedNames() const
{
    std::vector<std::string> ruleNames;
    // The callback returns true for each rule after taking its name.
    dal.get()->loop_rule([&ruleNames](symbol ruleName, const rule_body&) {
        ruleNames.push_back(ruleName.str());
        return true;
    });
    return ruleNames;
}

void rulesOverviewForm::onNewClick(QWidget*)
{
    ruleDialog::display(this);
}

void rulesOverviewForm::editRecord(symbol ruleName)
{
    // When no rule has that name, no dialog opens.
    if (const std::optional<rule_body> body = dal.get()->firstRule(ruleName))
        ruleDialog::display(this, ruleName, *body);
}

bool rulesOverviewForm::deleteRecord(symbol ruleName)
{
    return dal.get()->delete_rule(ruleName);
}

void rulesOverviewForm::addRuleRebuild(symbol ruleName, const rule_body& body)
{
    // The lambda's references stay valid because replaceRebuild calls it before returning.
    replaceRebuild(ruleName, [&] { dal.get()->add_rule(ruleName, body); });
}

void rulesOverviewForm::onDestroy()
{
    if (parentTaskWindow.get()->retractRulesOverviewForm(this))
        stdio::writef("Closing rules overview form.\n");
}

} // namespace orlun
