#include "frameDialog.h"

#include "baseOverviewListBox.h"
#include "dialogButtons.h"
#include "dialogFont.h"
#include "editControl.h"
#include "factsOverviewForm.h"
#include "listBox.h"
#include "slotDialog.h"
#include "stdioStream.h"
#include "textControl.h"

namespace orlun {

frameDialog* frameDialog::display(factsOverviewForm* parent)
{
    auto* d = new frameDialog(parent);
    d->show();
    return d;
}

frameDialog* frameDialog::display(factsOverviewForm* parent, symbol objectID, const std::vector<slot>& slots)
{
    auto* d = new frameDialog(parent, objectID, slots);
    d->show();
    return d;
}

frameDialog::frameDialog(factsOverviewForm* parent) : dialog(parent)
{
    generatedInitialize();
    parentFatcsOverviewForm = parent;
    slotsListBox = baseOverviewListBox_ctl->getListBox();
    customControlInitialize();
}

frameDialog::frameDialog(factsOverviewForm* parent, symbol objectID, const std::vector<slot>& slots)
    : dialog(parent)
{
    generatedInitialize();
    parentFatcsOverviewForm = parent;
    slotsListBox = baseOverviewListBox_ctl->getListBox();
    customControlInitialize(objectID, slots);
}

void frameDialog::customControlInitialize(symbol objectID, const std::vector<slot>& slots)
{
    editObject_ctl->setText(objectID.str());
    // One line per slot, duplicates included, while a later duplicate takes the earlier one's row.
    for (const slot& s : slots) {
        addSlot(s);
        addSlotListBox(s);
    }
    customControlInitialize();
}

void frameDialog::customControlInitialize()
{
    baseOverviewListBox_ctl->setGroupBoxTitle("Slots");
    baseOverviewListBox_ctl->setContainer(this);
}

void frameDialog::generatedInitialize()
{
    setFont(dialogFont::get());
    setText("Frame Dialog");
    setRect(50, 40, 330, 224);
    setDecoration({titleButton::closeButton});
    setState({70});

    auto* label = new textControl(this, "Object ID");
    label->setPosition(28, 8);

    const dialogButtons buttons = dialogButtons::create(this, 162);
    ok_ctl = buttons.ok;
    cancel_ctl = buttons.cancel;
    help_ctl = buttons.help;
    ok_ctl->setClickResponder([this](button& source) { return onOkClick(source); });

    editObject_ctl = new editControl(this, "Object ID");
    editObject_ctl->setPosition(80, 8);
    editObject_ctl->setWidth(88);

    baseOverviewListBox_ctl = new baseOverviewListBox(this);
    baseOverviewListBox_ctl->setPosition(20, 30);
    baseOverviewListBox_ctl->setSize(240, 120);

    setDefaultButton(ok_ctl);
}

void frameDialog::addSlot(const slot& s)
{
    if (rowSlot.replaceOrAppend(s))
        stdio::writef("Replace existing: %N %V\n", s.name(), s.value());
}

void frameDialog::addSlotListBox(const slot& s)
{
    slotsListBox.get()->addRow({s.name().str(), s.value().str()});
}

void frameDialog::addSlotRebuild(const slot& s)
{
    addSlot(s);
    slotsListBox.get()->clearAll();
    for (const slot& row : rowSlot.rows())
        addSlotListBox(row);
}

void frameDialog::onNewClick(QWidget*)
{
    slotDialog::display(this);
}

void frameDialog::onEditClick(QWidget*)
{
    listBox* list = slotsListBox.get();
    const std::vector<int> selected = list->getSelectedIndices();
    if (selected.empty())
        return;
    const slot* row = rowSlot.find(list->getColumnsAt(selected.front()));
    if (!row)
        return;
    // The dialog may change the rows while it is open, so it gets a copy.
    slotDialog::display(this, slot(*row));
}

void frameDialog::onDeleteClick(QWidget*)
{
    listBox* list = slotsListBox.get();
    const std::vector<int> selected = list->getSelectedIndices();
    if (selected.empty())
        return;
    if (!rowSlot.remove(list->getColumnsAt(selected.front())))
        return;
    list->delete_(selected.front());
}

button::actionResponse frameDialog::onOkClick(button&)
{
    const symbol objectID(editObject_ctl->getText());
    // The rows' order, so that an object confirmed unchanged keeps its slot order.
    slots = rowSlot.entries();
    parentFatcsOverviewForm.get()->addFrameRebuild(objectID, slots);
    return button::actionResponse::defaultAction;
}

} // namespace orlun
