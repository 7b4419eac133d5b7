/*
 * Gives the object and rule dialogs a list control that reports its button clicks to the dialog,
 * since the dialog passes itself as the controller.
 */
#include "listEditingDialog.h"

#include "baseOverviewListBox.h"

namespace orlun {

listEditingDialog::listEditingDialog(QWidget* parent) : editingDialog(parent) {}

void listEditingDialog::addListControl(int x, int y)
{
    // This dialog is the controller, so New, Edit and Delete reach its own overrides.
    baseOverviewListBox_ctl = new baseOverviewListBox(this);
    baseOverviewListBox_ctl->setPosition(x, y);
    baseOverviewListBox_ctl->setSize(240, 120);
}

// Uses baseOverviewListBox_ctl, so addListControl must have run first.
void listEditingDialog::placeListControl(const std::string& groupTitle)
{
    baseOverviewListBox_ctl->setGroupBoxTitle(groupTitle);
    baseOverviewListBox_ctl->setContainer(this);
}

} // namespace orlun
