#pragma once
// What the modal editing dialogs share: the settings of every modal dialog of
// the program and the row of OK, Cancel and Help, whose OK the dialog answers.

#include <string>

#include "button.h"
#include "dialog.h"

namespace orlun {

class editingDialog : public dialog {
    Q_OBJECT
public:
    button* ok_ctl = nullptr;
    button* cancel_ctl = nullptr;
    button* help_ctl = nullptr;

protected:
    explicit editingDialog(QWidget* parent);

    // Tahoma 8, the title, the rectangle in dialog units, a close button only, state code 70.
    void setDialogWindow(const std::string& title, int left, int top, int right, int bottom);
    // The three buttons in a row; a click on OK runs onOkClick.
    void addButtonRow(int top, int left = 48);

    virtual button::actionResponse onOkClick(button& source) = 0;
};

} // namespace orlun
