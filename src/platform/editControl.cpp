#include "editControl.h"

#include <limits>

#include "containerWindow.h"
#include "dialogUnits.h"

namespace orlun {

editControl::editControl(containerWindow* container, const std::string& text)
    : QLineEdit(container ? container->containerWidget() : nullptr), control(this)
{
    // Qt's default of 32767 characters would cut longer texts of a fact file on an unchanged OK.
    setMaxLength(std::numeric_limits<int>::max());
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
