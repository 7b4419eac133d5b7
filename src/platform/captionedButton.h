#pragma once
// What a check box and a radio button share: a caption, a place among the
// platform's controls, and a state that is ticked or not.

#include <string>

#include "containerWindow.h"
#include "control.h"
#include "dialogUnits.h"

namespace orlun {

template <class QtButton>
class captionedButton : public QtButton, public control {
public:
    enum class state { unchecked, checked };

    explicit captionedButton(containerWindow* container, const std::string& text)
        : QtButton(container ? container->containerWidget() : nullptr), control(this)
    {
        setText(text);
        applyGeometry();
    }

    void setText(const std::string& text) { QtButton::setText(QString::fromStdString(text)); }
    std::string getText() const { return QtButton::text().toStdString(); }

protected:
    void setState(state s) { QtButton::setChecked(s == state::checked); }
    state getState() const { return QtButton::isChecked() ? state::checked : state::unchecked; }

    QSize defaultPixelSize() const override { return dialogUnits::size(48, 10); }
};

} // namespace orlun
