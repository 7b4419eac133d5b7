#pragma once
// A modal dialog. A dialog class builds its controls in its constructor
// (generatedInitialize) and offers a class operation display(Parent) that
// creates it and calls show(), which returns once the dialog has closed.

#include <QDialog>

#include "framedWindow.h"

namespace orlun {

class dialog : public QDialog, public framedWindow {
    Q_OBJECT
public:
    explicit dialog(QWidget* parent);

    // Shows the dialog modally over its parent and returns once it has closed.
    // The dialog deletes itself when control is back in the event loop.
    void show();

    void closeWindow(bool accepted) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void placeOverParent();
};

} // namespace orlun
