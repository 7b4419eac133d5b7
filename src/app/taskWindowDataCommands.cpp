// The Data and Tools commands of the task window.
#include "taskWindow.h"

#include "engine.h"
#include "rulesOverviewForm.h"
#include "stdioStream.h"
#include "tagging.h"

namespace orlun {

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

void taskWindow::onDataFacts(int) {}

void taskWindow::onDataRules(int)
{
    if (!rulesOverviewFormInstances.empty()) {
        stdio::write("Switch to open rules form open\n");
        return;
    }
    stdio::write("Open new rules overview form.\n");
    rulesOverviewFormInstances.push_back(rulesOverviewForm::display(this));
}

void taskWindow::onToolsTagging(int)
{
    tagging::display(this);
}

} // namespace orlun
