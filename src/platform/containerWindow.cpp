/*
 * Finds the container window around a widget and works on the control children of one container.
 * of looks only at the direct parent, while windowOf climbs to the nearest framed container.
 * layoutControls asks each direct control child to apply its geometry. validateControls checks
 * every descendant control that belongs to the same framed window and stops at the first refusal.
 */
#include "containerWindow.h"

#include <QWidget>

#include "commonDialogs.h"
#include "control.h"

namespace orlun {

containerWindow::containerWindow(QWidget* self) : self_(self) {}

containerWindow* containerWindow::of(const QWidget* widget)
{
    return widget ? dynamic_cast<containerWindow*>(widget->parentWidget()) : nullptr;
}

containerWindow* containerWindow::windowOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* c = dynamic_cast<containerWindow*>(const_cast<QWidget*>(w)); c && c->isFramedWindow())
            return c;
    return nullptr;
}

void containerWindow::setDesignSize(QSize size)
{
    designSize_ = size;
    layoutControls();
}

void containerWindow::layoutControls()
{
    // Only direct children are reached; controls nested inside inner widgets are not laid out
    // here.
    for (QObject* child : self_->children())
        if (auto* c = dynamic_cast<control*>(child))
            c->applyGeometry();
}

bool containerWindow::validateControls()
{
    const containerWindow* window = windowOf(self_);
    for (QWidget* child : self_->findChildren<QWidget*>()) {
        auto* c = dynamic_cast<control*>(child);
        // A dialog owned by this window is a Qt child too, but its controls are its own.
        if (!c || windowOf(child) != window)
            continue;
        // Only the first refusal is shown, and focus then moves to that control.
        if (auto refusal = c->validate()) {
            commonDialogs::messageBox("Invalid Input", *refusal, commonDialogs::iconWarning,
                                      commonDialogs::buttonsOk, 1, 0);
            child->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace orlun
