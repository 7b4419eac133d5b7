#pragma once
// A one-line edit field. It takes a text of any length.

#include <string>

#include <QLineEdit>

#include "control.h"

namespace orlun {

class containerWindow;

class editControl : public QLineEdit, public control {
    Q_OBJECT
public:
    explicit editControl(containerWindow* container, const std::string& text = {});

    void setText(const std::string& text);
    std::string getText() const;

    // Accepted for completeness: the field always scrolls and aligns its text itself.
    void setAutoHScroll(bool) {}
    void setAlignBaseline(bool) {}

protected:
    QSize defaultPixelSize() const override; // 48 x 12 units
};

} // namespace orlun
