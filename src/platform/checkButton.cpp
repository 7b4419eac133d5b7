#include "checkButton.h"

#include "containerWindow.h"
#include "dialogUnits.h"

namespace orlun {

checkButton::checkButton(containerWindow* container, const std::string& text)
    : QCheckBox(container ? container->containerWidget() : nullptr), control(this)
{
    setText(text);
    applyGeometry();
}

void checkButton::setText(const std::string& text)
{
    QCheckBox::setText(QString::fromStdString(text));
}

std::string checkButton::getText() const
{
    return text().toStdString();
}

QSize checkButton::defaultPixelSize() const
{
    return dialogUnits::size(48, 10);
}

} // namespace orlun
