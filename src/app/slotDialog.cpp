/*
 * Builds the dialog for one slot: a fact control, a certainty factor field and a Derived check
 * box. display creates and shows it, either empty or filled from a slot. OK builds a slot from the
 * controls and hands it to the frame dialog through addSlotRebuild.
 */
#include "slotDialog.h"

#include "checkButton.h"
#include "factControl.h"
#include "frameDialog.h"
#include "realControl.h"
#include "textControl.h"

namespace orlun {

slotDialog* slotDialog::display(frameDialog* parent)
{
    auto* d = new slotDialog(parent);
    d->show();
    return d;
}

slotDialog* slotDialog::display(frameDialog* parent, const slot& s)
{
    auto* d = new slotDialog(parent, s);
    d->show();
    return d;
}

slotDialog::slotDialog(frameDialog* parent) : factEntryDialog(parent)
{
    generatedInitialize();
    parentFrameDialog = parent;
    customControlInitialize();
}

slotDialog::slotDialog(frameDialog* parent, const slot& s) : factEntryDialog(parent)
{
    generatedInitialize();
    parentFrameDialog = parent;
    customControlInitialize(s);
}

void slotDialog::customControlInitialize(const slot& s)
{
    factControl_ctl->setFact(s.getFact());
    realControlCertaintyFactor_ctl->setReal(s.cf());
    // A derived slot is shown read-only: its box is checked and the fact and certainty factor are
    // disabled, so OK hands back the same fact and factor.
    if (s.type() == slot_type::derived) {
        checkBoxDerived_ctl->setVisible(true);
        checkBoxDerived_ctl->setCheckedState(checkButton::checkState::checked);
        factControl_ctl->setEnabled(false);
        realControlCertaintyFactor_ctl->setEnabled(false);
    } else {
        // For a native slot the box is hidden and unchecked, so editing cannot turn it into a
        // derived slot.
        checkBoxDerived_ctl->setVisible(false);
        checkBoxDerived_ctl->setCheckedState(checkButton::checkState::unchecked);
    }
    // The placement step runs after the values are set, as in the new-slot constructor.
    customControlInitialize();
}

void slotDialog::customControlInitialize()
{
    placeFactControl("Slot");
}

void slotDialog::generatedInitialize()
{
    setDialogWindow("Slot Dialog", 50, 40, 330, 158);

    auto* label = new textControl(this, "Certainty Factor:");
    label->setPosition(32, 76);
    label->setSize(76, 10);

    addButtonRow(96);
    addFactControl(20, 10, 236, 58);
    realControlCertaintyFactor_ctl = addRealField(116, 76);

    checkBoxDerived_ctl = new checkButton(this, "Derived");
    checkBoxDerived_ctl->setPosition(176, 74);
    checkBoxDerived_ctl->setWidth(56);

    setDefaultButton(ok_ctl);
}

button::actionResponse slotDialog::onOkClick(button&)
{
    const fact f = factControl_ctl->getFact();
    const double cf = realControlCertaintyFactor_ctl->getReal();
    // An unchecked or hidden box gives a native slot.
    const slot_type type = checkBoxDerived_ctl->getChecked() ? slot_type::derived : slot_type::native;
    parentFrameDialog.get()->addSlotRebuild(slot(f, cf, type));
    return button::actionResponse::defaultAction;
}

} // namespace orlun
