/*
 * Gives dialogs and forms the dialog font and a title. It keeps a rectangle in dialog units that
 * becomes both the widget's size and its controls' design size. It also keeps title-bar buttons, a
 * border, one default button and destroy listeners.
 */
#include "framedWindow.h"

#include <algorithm>

#include <QWidget>

#include "button.h"
#include "dialogFont.h"
#include "dialogUnits.h"
#include "errorPresentationDialog.h"

namespace orlun {

framedWindow::framedWindow(QWidget* self) : containerWindow(self)
{
    self->setFont(dialogFont::get());
}

void framedWindow::setText(const std::string& title)
{
    containerWidget()->setWindowTitle(QString::fromStdString(title));
}

std::string framedWindow::getText() const
{
    return containerWidget()->windowTitle().toStdString();
}

void framedWindow::setRect(int left, int top, int right, int bottom)
{
    // Example: setRect(10, 10, 210, 110) asks for 200 by 100 units.
    requestedRect_ = dialogUnits::rect(left, top, right - left, bottom - top);
    noteDesignSize(requestedRect_.size());
    containerWidget()->resize(requestedRect_.size());
    layoutControls();
}

void framedWindow::setDecoration(std::initializer_list<titleButton> buttons)
{
    titleButtons_.assign(buttons);
}

void framedWindow::setBorder(windowBorder border)
{
    border_ = border;
}

bool framedWindow::hasTitleButton(titleButton b) const
{
    return std::find(titleButtons_.begin(), titleButtons_.end(), b) != titleButtons_.end();
}

void framedWindow::setDefaultButton(button* b)
{
    if (defaultButton_)
        defaultButton_->setDefault(false);
    defaultButton_ = b;
    if (b)
        b->setDefault(true);
}

void framedWindow::notifyDestroyed()
{
    // The flag keeps listeners from running twice. guard shows an error from any listener, and the
    // rest still run.
    if (destroyed_)
        return;
    destroyed_ = true;
    for (const auto& listener : destroyListeners_)
        errorPresentationDialog::guard(listener);
}

} // namespace orlun
