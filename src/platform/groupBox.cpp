#include "groupBox.h"

#include "dialogUnits.h"

namespace orlun {

groupBox::groupBox(containerWindow* container, const std::string& text)
    : QGroupBox(container ? container->containerWidget() : nullptr), control(this), containerWindow(this)
{
    setText(text);
    applyGeometry();
}

void groupBox::setText(const std::string& text)
{
    setTitle(QString::fromStdString(text));
}

std::string groupBox::getText() const
{
    return title().toStdString();
}

QPoint groupBox::clientOrigin() const
{
    // The inside begins below the caption line, as the native group box's does.
    return dialogUnits::point(0, 8);
}

void groupBox::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    layoutControls();
}

} // namespace orlun
