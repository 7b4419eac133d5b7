#include "editControl.h"

#include "containerWindow.h"
#include "dialogUnits.h"

namespace orlun {

editControl::editControl(containerWindow* container, const std::string& text)
    : QLineEdit(container ? container->containerWidget() : nullptr), control(this)
{
    setText(text);
    applyGeometry();
}

void editControl::setText(const std::string& text)
{
    QLineEdit::setText(QString::fromStdString(text));
    setCursorPosition(0);
}

std::string editControl::getText() const
{
    return text().toStdString();
}

QSize editControl::defaultPixelSize() const
{
    return dialogUnits::size(48, 12);
}

} // namespace orlun
