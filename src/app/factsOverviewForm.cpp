/*
 * Lists the open knowledge base's objects by ID and passes New, Edit and Delete on to the object
 * dialog or the data access layer in dal. The shared overview form logic calls storedNames,
 * editRecord and deleteRecord, and the object dialog calls addFrameRebuild back with what it
 * edited.
 */
#include "factsOverviewForm.h"

#include "data_accessLayer.h"
#include "frameDialog.h"
#include "listBox.h"
#include "stdioStream.h"
#include "taskWindow.h"

namespace orlun {

factsOverviewForm* factsOverviewForm::display(taskWindow* parent)
{
    stdio::writef("Display facts overview form.\n");
    auto* form = new factsOverviewForm(parent);
    form->show();
    return form;
}

factsOverviewForm::factsOverviewForm(taskWindow* parent) : overviewForm(parent)
{
    generatedInitialize();
    // Runs after the layout is built, so the form's window already exists when the knowledge base
    // is attached.
    attachKnowledgeBase(parent, "Objects");
}

void factsOverviewForm::generatedInitialize()
{
    setFormWindow("Facts Overview", 50, 40, 326, 191, 132, 48, 20, 6);
}

std::vector<std::string> factsOverviewForm::storedNames() const
{
    std::vector<std::string> objectIDs;
    // Each object ID is taken in the order loop_frame yields it, and the callback returns true for
    // each one.
    dal.get()->loop_frame([&objectIDs](symbol objectID, const std::vector<slot>&) {
        objectIDs.push_back(objectID.str());
        return true;
    });
    return objectIDs;
}

void factsOverviewForm::onNewClick(QWidget*)
{
    frameDialog::display(this);
}

void factsOverviewForm::editRecord(symbol objectID)
{
    // Nothing opens when no frame is found for the ID.
    if (const std::optional<std::vector<slot>> slots = dal.get()->firstFrame(objectID))
        frameDialog::display(this, objectID, *slots);
}

bool factsOverviewForm::deleteRecord(symbol objectID)
{
    return dal.get()->delete_frame(objectID);
}

void factsOverviewForm::addFrameRebuild(symbol objectID, const std::vector<slot>& slots)
{
    // The append runs inside replaceRebuild, which refills the list once the store has changed.
    replaceRebuild(objectID, [&] { dal.get()->append_frame(objectID, slots); });
}

void factsOverviewForm::onDestroy()
{
    // The closing line is written only when the task window reports that it took this form back.
    if (parentTaskWindow.get()->retractFactsOverviewForm(this))
        stdio::writef("Closing facts overview form.\n");
}

} // namespace orlun
