/*
 * Hosts a form as a subwindow of the application window's MDI area. The constructor finds the
 * application window among the parent's ancestors and keeps the form hidden under it. The first
 * show wraps it in a subwindow with flags, border and rectangle from framedWindow; later calls
 * just show it. Closing goes through the subwindow, which deletes itself on close; closeEvent runs
 * the destroy listeners and deletes the form itself only when no subwindow exists.
 */
#include "formWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "applicationWindow.h"
#include "button.h"

namespace orlun {

namespace {

applicationWindow* applicationOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* app = dynamic_cast<applicationWindow*>(w))
            return app;
    return nullptr;
}

} // namespace

formWindow::formWindow(QWidget* parent)
    : QWidget(nullptr), framedWindow(this), application_(applicationOf(parent))
{
    // Parented to the MDI area by show; until then it belongs to the application window.
    if (application_)
        setParent(application_, Qt::Widget);
    QWidget::hide();
}

QSize formWindow::sizeHint() const
{
    return requestedRect().isValid() ? requestedRect().size() : QWidget::sizeHint();
}

void formWindow::show()
{
    // Without an application window there is no MDI area, and a second show must not add the form
    // again, so both cases just show the widget.
    if (!application_ || subWindow_) {
        QWidget::show();
        return;
    }
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (hasTitleButton(titleButton::closeButton))
        flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    if (hasTitleButton(titleButton::minimizeButton))
        flags |= Qt::WindowMinimizeButtonHint;
    if (hasTitleButton(titleButton::maximizeButton))
        flags |= Qt::WindowMaximizeButtonHint;
    subWindow_ = application_->mdiArea()->addSubWindow(this, flags);
    subWindow_->setAttribute(Qt::WA_DeleteOnClose);
    subWindow_->setWindowIcon(windowIcon());
    if (border() != windowBorder::sizeBorder)
        subWindow_->setOption(QMdiSubWindow::RubberBandResize, false);
    const QRect r = requestedRect();
    if (r.isValid()) {
        // adjustSize fits the frame around sizeHint, which is the requested inside size.
        subWindow_->adjustSize();
        subWindow_->move(r.topLeft());
        if (border() != windowBorder::sizeBorder)
            subWindow_->setFixedSize(subWindow_->size());
    }
    QWidget::show();
    subWindow_->show();
}

void formWindow::close()
{
    if (subWindow_)
        subWindow_->close();
    else
        QWidget::close();
}

void formWindow::closeWindow(bool)
{
    close();
}

void formWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void formWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    notifyDestroyed();
    if (!subWindow_)
        deleteLater();
}

void formWindow::keyPressEvent(QKeyEvent* event)
{
    // Forms are no dialogs, so Return reaches the default button here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && getDefaultButton() &&
        getDefaultButton()->isEnabled()) {
        getDefaultButton()->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orlun
