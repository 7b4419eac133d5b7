/*
 * Holds the setup that every modal editing dialog repeats: setDialogWindow sets the font, title,
 * rectangle, close button and state, and addButtonRow creates the OK, Cancel and Help row, keeps
 * its three pointers and hooks only OK to onOkClick.
 */
#include "editingDialog.h"

#include "dialogButtons.h"
#include "dialogFont.h"

namespace orlun {

editingDialog::editingDialog(QWidget* parent) : dialog(parent) {}

void editingDialog::setDialogWindow(const std::string& title, int left, int top, int right, int bottom)
{
    setFont(dialogFont::get());
    setText(title);
    setRect(left, top, right, bottom);
    setDecoration({titleButton::closeButton});
    setState({70});
}

void editingDialog::addButtonRow(int top, int left)
{
    const dialogButtons buttons = dialogButtons::create(this, top, left);
    ok_ctl = buttons.ok;
    cancel_ctl = buttons.cancel;
    help_ctl = buttons.help;
    // Only OK gets a responder here, so Cancel and Help keep whatever a new button does by
    // default.
    ok_ctl->setClickResponder([this](button& source) { return onOkClick(source); });
}

} // namespace orlun
