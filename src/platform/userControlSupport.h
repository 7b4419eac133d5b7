#pragma once
// A composite control: a control that holds controls of its own. It is built
// without a container and put into its owner window with setContainer.

#include <string>

#include <QWidget>

#include "containerWindow.h"
#include "control.h"

namespace orlun {

class userControlSupport : public QWidget, public control, public containerWindow {
    Q_OBJECT
public:
    explicit userControlSupport(containerWindow* container = nullptr);

    void setContainer(containerWindow* container);
    containerWindow* getContainer() const { return containerWindow::of(this); }

    // The window text; it is not shown.
    void setText(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }
    std::string getText() const { return windowTitle().toStdString(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace orlun
