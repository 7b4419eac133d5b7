#pragma once
// A check box: ticked or not ticked.

#include <string>

#include <QCheckBox>

#include "control.h"

namespace orlun {

class containerWindow;

class checkButton : public QCheckBox, public control {
    Q_OBJECT
public:
    enum class checkState { unchecked, checked };

    explicit checkButton(containerWindow* container, const std::string& text = {});

    // setChecked(bool) and setVisible(bool) are the widget's own.
    bool getChecked() const { return isChecked(); }
    void setCheckedState(checkState state) { setChecked(state == checkState::checked); }
    checkState getCheckedState() const { return isChecked() ? checkState::checked : checkState::unchecked; }

    void setText(const std::string& text);
    std::string getText() const;

protected:
    QSize defaultPixelSize() const override; // 48 x 10 units
};

} // namespace orlun
