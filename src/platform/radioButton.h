#pragma once
// A radio button. The radio buttons of one group box (or of one window) form
// one group: selecting one clears the others.

#include <string>

#include <QRadioButton>

#include "control.h"

namespace orlun {

class containerWindow;

class radioButton : public QRadioButton, public control {
    Q_OBJECT
public:
    enum class radioState { unchecked, checked };

    explicit radioButton(containerWindow* container, const std::string& text = {});

    void setRadioState(radioState state) { setChecked(state == radioState::checked); }
    radioState getRadioState() const { return isChecked() ? radioState::checked : radioState::unchecked; }

    void setText(const std::string& text);
    std::string getText() const;

protected:
    QSize defaultPixelSize() const override; // 48 x 10 units
};

} // namespace orlun
