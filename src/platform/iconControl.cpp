#include "iconControl.h"

#include "containerWindow.h"

namespace orlun {

namespace {
constexpr int iconSide = 32;
}

iconControl::iconControl(containerWindow* container, const QIcon& icon)
    : QLabel(container ? container->containerWidget() : nullptr), control(this)
{
    // A picture; but should a text ever reach it, it is shown as written.
    setTextFormat(Qt::PlainText);
    setIcon(icon);
}

void iconControl::setIcon(const QIcon& icon)
{
    icon_ = icon;
    setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(iconSide, iconSide));
    applyGeometry();
}

QSize iconControl::defaultPixelSize() const
{
    return {iconSide, iconSide};
}

} // namespace orlun
