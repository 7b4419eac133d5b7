/*
 * Builds the object dialog: an object ID field, an overview list control of slots and the button
 * row. Both constructors must run generatedInitialize before rowSlot.setListBox, because the list
 * box exists only after addListControl. New and Edit open the slot dialog, which reports back
 * through addSlotRebuild. OK reads the ID and the rows and hands both to the facts overview form.
 */
#include "frameDialog.h"

#include "baseOverviewListBox.h"
#include "editControl.h"
#include "factsOverviewForm.h"
#include "slotDialog.h"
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

frameDialog::frameDialog(factsOverviewForm* parent) : listEditingDialog(parent)
{
    generatedInitialize();
    parentFatcsOverviewForm = parent;
    // rowSlot shows its rows in the list control's own list box.
    rowSlot.setListBox(baseOverviewListBox_ctl->getListBox());
    customControlInitialize();
}

frameDialog::frameDialog(factsOverviewForm* parent, symbol objectID, const std::vector<slot>& slots)
    : listEditingDialog(parent)
{
    generatedInitialize();
    parentFatcsOverviewForm = parent;
    rowSlot.setListBox(baseOverviewListBox_ctl->getListBox());
    customControlInitialize(objectID, slots);
}

void frameDialog::customControlInitialize(symbol objectID, const std::vector<slot>& slots)
{
    editObject_ctl->setText(objectID.str());
    // One line per slot, duplicates included, while a later duplicate takes the earlier one's row.
    for (const slot& s : slots) {
        rowSlot.add(s);
        rowSlot.addLine(s);
    }
    // The list control is titled and placed only after its rows are filled.
    customControlInitialize();
}

void frameDialog::customControlInitialize()
{
    placeListControl("Slots");
}

void frameDialog::generatedInitialize()
{
    setDialogWindow("Frame Dialog", 50, 40, 330, 224);

    auto* label = new textControl(this, "Object ID");
    label->setPosition(28, 8);

    // With the default left of 48 the buttons sit at x 48, 112 and 176 on row 162.
    addButtonRow(162);

    editObject_ctl = new editControl(this, "Object ID");
    editObject_ctl->setPosition(80, 8);
    editObject_ctl->setWidth(88);

    addListControl(20, 30);

    setDefaultButton(ok_ctl);
}

void frameDialog::addSlotRebuild(const slot& s)
{
    rowSlot.addRebuild(s);
}

void frameDialog::onNewClick(QWidget*)
{
    slotDialog::display(this);
}

void frameDialog::onEditClick(QWidget*)
{
    // With no selected line, or no row behind it, no slot dialog opens.
    if (const std::optional<slot> row = rowSlot.selected())
        slotDialog::display(this, *row);
}

void frameDialog::onDeleteClick(QWidget*)
{
    rowSlot.deleteSelected();
}

button::actionResponse frameDialog::onOkClick(button&)
{
    // The ID is read from the field as it stands when OK is clicked.
    const symbol objectID(editObject_ctl->getText());
    // The rows' order, so that an object confirmed unchanged keeps its slot order.
    slots = rowSlot.entries();
    parentFatcsOverviewForm.get()->addFrameRebuild(objectID, slots);
    return button::actionResponse::defaultAction;
}

} // namespace orlun
