/*
 * A plain-text label set from std::string. Every change of text applies the geometry again,
 * because the default width follows the text.
 */
#include "textControl.h"

#include "containerWindow.h"
#include "dialogUnits.h"

namespace orlun {

textControl::textControl(containerWindow* container, const std::string& text)
    : QLabel(container ? container->containerWidget() : nullptr), control(this)
{
    // Plain text, so markup characters are shown as they are.
    setTextFormat(Qt::PlainText);
    setText(text);
}

void textControl::setText(const std::string& text)
{
    QLabel::setText(QString::fromStdString(text));
    applyGeometry();
}

std::string textControl::getText() const
{
    return text().toStdString();
}

QSize textControl::defaultPixelSize() const
{
    const QSize base = dialogUnits::size(48, 10);
    // As wide as the text needs but never narrower than 48 units; the height stays 10 units.
    return {std::max(base.width(), sizeHint().width()), base.height()};
}

} // namespace orlun
