/*
 * Gives the slot and condition dialogs helpers that place a fact control and real-number fields in
 * dialog units. addFactControl creates the control with this as its parent, and placeFactControl
 * later titles it and puts it into the dialog.
 */
#include "factEntryDialog.h"

#include "factControl.h"
#include "realControl.h"

namespace orlun {

factEntryDialog::factEntryDialog(QWidget* parent) : editingDialog(parent) {}

void factEntryDialog::addFactControl(int x, int y, int width, int height)
{
    factControl_ctl = new factControl(this);
    factControl_ctl->setPosition(x, y);
    factControl_ctl->setSize(width, height);
}

realControl* factEntryDialog::addRealField(int x, int y)
{
    auto* field = new realControl(this);
    field->setPosition(x, y);
    // Horizontal autoscroll and baseline alignment are both switched off on each field this helper
    // makes.
    field->setAutoHScroll(false);
    field->setAlignBaseline(false);
    return field;
}

// Uses factControl_ctl, so addFactControl must have run before this.
void factEntryDialog::placeFactControl(const std::string& groupTitle)
{
    factControl_ctl->setGroupBoxTitle(groupTitle);
    factControl_ctl->setContainer(this);
}

} // namespace orlun
