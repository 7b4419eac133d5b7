// The Data and Tools commands of the task window.
#include "taskWindow.h"

#include "engine.h"
#include "factsOverviewForm.h"
#include "rulesOverviewForm.h"
#include "stdioStream.h"
#include "tagging.h"

namespace orlun {

namespace {

// Opens a form of this kind unless one is open; the form leaves the list itself when destroyed.
template <class Form>
void openOnce(taskWindow* parent, std::vector<Form*>& instances, std::string_view switchLine,
              std::string_view openLine)
{
    if (!instances.empty()) {
        stdio::write(switchLine);
        return;
    }
    stdio::write(openLine);
    // Recorded only once shown: a form that fails to open is not kept.
    instances.push_back(Form::display(parent));
}

} // namespace

void taskWindow::onDataTest(int)
{
    if (!theEngine.isSet()) {
        stdio::write("Engine NOT set.\n");
        return;
    }
    const std::shared_ptr<engine>& current = theEngine.get();
    stdio::writef("Engine % set.\n", objectRef{"engine", current.get()});
    if (current->checkSetDAL())
        stdio::writef("Data Access Layer % set.\n", objectRef{"data_factFile", current->getDAL().get()});
    else
        stdio::write("Data Access Layer NOT set.\n");
}

void taskWindow::onDataFacts(int)
{
    openOnce(this, factsOverviewFormInstances, "Switch to open facts overview form.\n",
             "Open new facts overview form.\n");
}

void taskWindow::onDataRules(int)
{
    openOnce(this, rulesOverviewFormInstances, "Switch to open rules form open\n", "Open new rules overview form.\n");
}

void taskWindow::onToolsTagging(int)
{
    tagging::display(this);
}

} // namespace orlun
