#include "radioButton.h"

#include "containerWindow.h"
#include "dialogUnits.h"

namespace orlun {

radioButton::radioButton(containerWindow* container, const std::string& text)
    : QRadioButton(container ? container->containerWidget() : nullptr), control(this)
{
    setText(text);
    applyGeometry();
}

void radioButton::setText(const std::string& text)
{
    QRadioButton::setText(QString::fromStdString(text));
}

std::string radioButton::getText() const
{
    return text().toStdString();
}

QSize radioButton::defaultPixelSize() const
{
    return dialogUnits::size(48, 10);
}

} // namespace orlun
