#pragma once
// Static text, such as a field's label.

#include <string>

#include <QLabel>

#include "control.h"

namespace orlun {

class containerWindow;

class textControl : public QLabel, public control {
    Q_OBJECT
public:
    explicit textControl(containerWindow* container, const std::string& text = {});

    void setText(const std::string& text);
    std::string getText() const;

protected:
    // 48 x 10 units, widened to the text.
    QSize defaultPixelSize() const override;
};

} // namespace orlun
