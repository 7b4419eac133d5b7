#include "factsOverviewForm.h"

#include "baseOverviewListBox.h"
#include "button.h"
#include "data_accessLayer.h"
#include "dialogButtons.h"
#include "dialogFont.h"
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

factsOverviewForm::factsOverviewForm(taskWindow* parent) : formWindow(parent)
{
    generatedInitialize();
    parentTaskWindow = parent;
    try {
        dal = parent->getDAL();
        factsListBox = baseOverviewListBox_ctl->getListBox();
        customControlInitialize();
    } catch (...) {
        // Until customControlInitialize puts it into the form, nothing else owns the list control.
        if (!baseOverviewListBox_ctl->parentWidget())
            delete baseOverviewListBox_ctl;
        throw;
    }
}

void factsOverviewForm::generatedInitialize()
{
    setFont(dialogFont::get());
    setText("Facts Overview");
    setRect(50, 40, 326, 191);
    setDecoration({titleButton::closeButton, titleButton::maximizeButton, titleButton::minimizeButton});
    setBorder(windowBorder::sizeBorder);
    setState({18, 17});
    addDestroyListener([this] { onDestroy(); });

    const dialogButtons buttons = dialogButtons::create(this, 132);
    ok_ctl = buttons.ok;
    cancel_ctl = buttons.cancel;
    help_ctl = buttons.help;

    baseOverviewListBox_ctl = new baseOverviewListBox(this);
    baseOverviewListBox_ctl->setPosition(20, 6);
    baseOverviewListBox_ctl->setSize(240, 120);

    setDefaultButton(ok_ctl);
}

void factsOverviewForm::customControlInitialize()
{
    baseOverviewListBox_ctl->setGroupBoxTitle("Objects");
    addFramesListBox();
    baseOverviewListBox_ctl->setContainer(this);
}

void factsOverviewForm::addFramesListBox()
{
    // Sorted once, not row by row: a knowledge base may hold a million objects.
    std::vector<std::string> objectIDs;
    dal.get()->loop_frame([&objectIDs](symbol objectID, const std::vector<slot>&) {
        objectIDs.push_back(objectID.str());
        return true;
    });
    factsListBox.get()->addAll(std::move(objectIDs));
}

void factsOverviewForm::onNewClick(QWidget*)
{
    frameDialog::display(this);
}

void factsOverviewForm::onEditClick(QWidget*)
{
    const std::vector<std::string> selected = factsListBox.get()->getSelectedColumns();
    if (selected.empty())
        return;
    const symbol objectID(selected.front());
    const std::optional<std::vector<slot>> slots = dal.get()->firstFrame(objectID);
    if (!slots)
        return;
    frameDialog::display(this, objectID, *slots);
}

void factsOverviewForm::onDeleteClick(QWidget*)
{
    listBox* list = factsListBox.get();
    const std::vector<std::string> selected = list->getSelectedColumns();
    if (selected.empty())
        return;
    if (!dal.get()->delete_frame(symbol(selected.front())))
        return;
    const std::vector<int> positions = list->getSelectedIndices();
    if (positions.empty())
        return;
    list->delete_(positions.front());
}

void factsOverviewForm::addFrameRebuild(symbol objectID, const std::vector<slot>& slots)
{
    addFrame(objectID, slots);
    factsListBox.get()->clearAll();
    addFramesListBox();
}

void factsOverviewForm::addFrame(symbol objectID, const std::vector<slot>& slots)
{
    if (dal.get()->delete_frame(objectID))
        stdio::writef("Replace existing: %\n", objectID);
    dal.get()->append_frame(objectID, slots);
}

void factsOverviewForm::onDestroy()
{
    if (parentTaskWindow.get()->retractFactsOverviewForm(this))
        stdio::writef("Closing facts overview form.\n");
}

} // namespace orlun
