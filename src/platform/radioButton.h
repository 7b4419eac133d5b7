#pragma once
// A radio button. The radio buttons of one group box (or of one window) form
// one group: selecting one clears the others.

#include <string>

#include <QRadioButton>

#include "captionedButton.h"

namespace orlun {

class radioButton : public captionedButton<QRadioButton> {
    Q_OBJECT
public:
    using radioState = state;

    explicit radioButton(containerWindow* container, const std::string& text = {});

    void setRadioState(radioState s) { setState(s); }
    radioState getRadioState() const { return getState(); }
};

} // namespace orlun
