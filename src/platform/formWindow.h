#pragma once
// A modeless form inside the application window's MDI area. A form class builds
// its controls in its constructor (generatedInitialize) and offers a class
// operation display(Parent) that creates it and calls show(), which returns at once.

#include <QWidget>

#include "framedWindow.h"

class QMdiSubWindow;

namespace orlun {

class applicationWindow;

class formWindow : public QWidget, public framedWindow {
    Q_OBJECT
public:
    // parent is the application window or a window inside it.
    explicit formWindow(QWidget* parent);

    void show();
    // Closes the form for good: the destroy listeners run, then it is deleted.
    void close();

    void closeWindow(bool accepted) override;
    QMdiSubWindow* subWindow() const { return subWindow_; }
    applicationWindow* getApplicationWindow() const { return application_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    applicationWindow* application_;
    QMdiSubWindow* subWindow_ = nullptr;
};

} // namespace orlun
