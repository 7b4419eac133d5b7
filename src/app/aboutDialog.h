#pragma once
// The about box: the program icon and the file description, file version and
// copyright of the program's version block.

#include "dialog.h"

namespace orlun {

class versionControl;

class aboutDialog : public dialog {
    Q_OBJECT
public:
    // Shows the about box modally over parent; returns once it has closed.
    static aboutDialog* display(QWidget* parent);

    versionControl* version1_ctl = nullptr; // the file version
    versionControl* version2_ctl = nullptr; // the copyright
    versionControl* version_ctl = nullptr;  // the file description

private:
    explicit aboutDialog(QWidget* parent);
    void generatedInitialize();
};

} // namespace orlun
