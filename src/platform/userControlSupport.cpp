/*
 * Builds a composite control as a Qt widget whose parent is its container's widget, or no parent
 * when built without a container; setContainer moves it to another container, and each resize lays
 * out its child controls again.
 */
#include "userControlSupport.h"

#include "dialogFont.h"

namespace orlun {

userControlSupport::userControlSupport(containerWindow* container)
    : QWidget(container ? container->containerWidget() : nullptr), control(this), containerWindow(this)
{
    setFont(dialogFont::get());
    applyGeometry();
}

void userControlSupport::setContainer(containerWindow* container)
{
    // Only a widget hidden by an explicit hide() stays hidden after the move; any other is shown
    // again, because setParent leaves the widget hidden.
    const bool hidden = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
    setParent(container ? container->containerWidget() : nullptr);
    applyGeometry();
    if (container && !hidden)
        QWidget::show();
}

void userControlSupport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

} // namespace orlun
