#pragma once
// A check box: ticked or not ticked.

#include <string>

#include <QCheckBox>

#include "captionedButton.h"

namespace orlun {

class checkButton : public captionedButton<QCheckBox> {
    Q_OBJECT
public:
    using checkState = state;

    explicit checkButton(containerWindow* container, const std::string& text = {});

    // setChecked(bool) and setVisible(bool) are the widget's own.
    bool getChecked() const { return isChecked(); }
    void setCheckedState(checkState s) { setState(s); }
    checkState getCheckedState() const { return getState(); }
};

} // namespace orlun
