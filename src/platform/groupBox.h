#pragma once
// A framed group with a caption; it holds controls, placed relative to its
// inside (below the caption line).

#include <string>

#include <QGroupBox>

#include "containerWindow.h"
#include "control.h"

namespace orlun {

class groupBox : public QGroupBox, public control, public containerWindow {
    Q_OBJECT
public:
    explicit groupBox(containerWindow* container, const std::string& text = {});

    void setText(const std::string& text);
    std::string getText() const;

    QPoint clientOrigin() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace orlun
