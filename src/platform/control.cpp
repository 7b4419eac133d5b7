/*
 * Places a Qt widget from geometry kept in dialog units. Each setter stores its value and calls
 * applyGeometry, which converts to pixels, offsets by the container's client origin, then shifts
 * or stretches the rectangle by how far the container's present size differs from its design size.
 * A control that is itself a container records its pixel size as its own design size, so its
 * children are anchored against it.
 */
#include "control.h"

#include <QWidget>

#include "containerWindow.h"
#include "dialogUnits.h"

namespace orlun {

control::control(QWidget* self) : self_(self) {}

void control::setPosition(int x, int y)
{
    position_ = QPoint(x, y);
    applyGeometry();
}

void control::setSize(int width, int height)
{
    width_ = width;
    height_ = height;
    applyGeometry();
}

void control::setWidth(int width)
{
    width_ = width;
    applyGeometry();
}

void control::setHeight(int height)
{
    height_ = height;
    applyGeometry();
}

void control::setAnchors(std::initializer_list<anchor> anchors)
{
    // Starting from zero makes the list replace the default; an empty list acts like left and top,
    // since only right and bottom are tested below.
    anchors_ = 0;
    for (anchor a : anchors)
        anchors_ |= static_cast<unsigned>(a);
    applyGeometry();
}

QSize control::defaultPixelSize() const
{
    return dialogUnits::size(48, 12);
}

void control::applyGeometry()
{
    const QSize fallback = defaultPixelSize();
    QRect r(dialogUnits::point(position_.x(), position_.y()),
            QSize(width_ ? dialogUnits::toPixelsX(*width_) : fallback.width(),
                  height_ ? dialogUnits::toPixelsY(*height_) : fallback.height()));
    if (auto h = forcedPixelHeight())
        r.setHeight(*h);
    // A control that holds controls (group box, user control) places them in the size it is given.
    if (auto* self = dynamic_cast<containerWindow*>(this))
        self->noteDesignSize(r.size());

    if (auto* container = containerWindow::of(self_)) {
        r.translate(container->clientOrigin());
        const QSize design = container->designSize();
        if (design.isValid()) {
            // Example: designed 200 pixels wide and now 260, dx is 60; anchored right only, the
            // control moves 60 right; anchored left and right, it grows 60 wider.
            const int dx = container->containerWidget()->width() - design.width();
            const int dy = container->containerWidget()->height() - design.height();
            if (has(anchor::right)) {
                if (has(anchor::left))
                    r.setWidth(r.width() + dx);
                else
                    r.translate(dx, 0);
            }
            if (has(anchor::bottom)) {
                if (has(anchor::top))
                    r.setHeight(r.height() + dy);
                else
                    r.translate(0, dy);
            }
        }
    }
    self_->setGeometry(r);
}

} // namespace orlun
