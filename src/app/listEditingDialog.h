#pragma once
// What the object dialog and the rule dialog share: an editing dialog with an
// overview list control whose New, Edit and Delete buttons it answers.

#include <string>

#include "baseOverviewListBoxController.h"
#include "editingDialog.h"

namespace orlun {

class baseOverviewListBox;

class listEditingDialog : public editingDialog, public baseOverviewListBoxController {
    Q_OBJECT
public:
    baseOverviewListBox* baseOverviewListBox_ctl = nullptr;

protected:
    explicit listEditingDialog(QWidget* parent);

    // The list control, 240 x 120 units, not yet put into the dialog.
    void addListControl(int x, int y);
    // Titles the list control's group and puts the control into this dialog.
    void placeListControl(const std::string& groupTitle);
};

} // namespace orlun
