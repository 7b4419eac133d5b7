/*
 * Runs a modal dialog placed over the window that opened it. show sets title-bar flags from the
 * chosen buttons and sizes the dialog from the requested rectangle, resizable only with a size
 * border. It then blocks in exec and schedules deletion; done fires the destroy listeners.
 */
#include "dialog.h"

namespace orlun {

dialog::dialog(QWidget* parent) : QDialog(parent), framedWindow(this)
{
    setModal(true);
}

void dialog::placeOverParent()
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (hasTitleButton(titleButton::closeButton))
        flags |= Qt::WindowCloseButtonHint;
    if (hasTitleButton(titleButton::minimizeButton))
        flags |= Qt::WindowMinimizeButtonHint;
    if (hasTitleButton(titleButton::maximizeButton))
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);

    const QRect r = requestedRect();
    // An invalid rectangle, as when setRect was never called, leaves Qt's own size and place.
    if (r.isValid()) {
        if (border() == windowBorder::sizeBorder)
            resize(r.size());
        else
            setFixedSize(r.size());
        // The rectangle's corner is relative to the inside of the window that opened it.
        if (QWidget* owner = parentWidget()) {
            const QWidget* top = owner->window();
            move(top->mapToGlobal(QPoint(0, 0)) + r.topLeft());
        }
    }
}

void dialog::show()
{
    placeOverParent();
    exec();
    deleteLater();
}

void dialog::closeWindow(bool accepted)
{
    if (accepted)
        accept();
    else
        reject();
}

void dialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void dialog::done(int result)
{
    QDialog::done(result);
    notifyDestroyed();
}

} // namespace orlun
