#pragma once
// Shows an icon at its own size.

#include <QIcon>
#include <QLabel>

#include "control.h"

namespace orlun {

class containerWindow;

class iconControl : public QLabel, public control {
    Q_OBJECT
public:
    explicit iconControl(containerWindow* container, const QIcon& icon = {});

    void setIcon(const QIcon& icon);

protected:
    QSize defaultPixelSize() const override; // the icon's own, 32 x 32 pixels

private:
    QIcon icon_;
};

} // namespace orlun
