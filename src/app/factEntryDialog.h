#pragma once
// What the slot dialog and the condition dialog share: an editing dialog built
// around a fact control, with real-number fields beside it.

#include <string>

#include "editingDialog.h"

namespace orlun {

class factControl;
class realControl;

class factEntryDialog : public editingDialog {
    Q_OBJECT
public:
    factControl* factControl_ctl = nullptr;

protected:
    explicit factEntryDialog(QWidget* parent);

    void addFactControl(int x, int y, int width, int height);
    // A real-number field that neither scrolls nor aligns its text on its own.
    realControl* addRealField(int x, int y);
    // Titles the fact control's group and puts the control into this dialog.
    void placeFactControl(const std::string& groupTitle);
};

} // namespace orlun
