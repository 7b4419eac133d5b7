#pragma once
// A push button: a plain one with a click responder, or the standard OK button
// (validates the window's controls, runs its responder, closes the window when
// the responder answers the default action) or Cancel button (closes the window
// without validating).

#include <functional>
#include <string>

#include <QPushButton>

#include "control.h"

namespace orlun {

class containerWindow;

class button : public QPushButton, public control {
    Q_OBJECT
public:
    enum class actionResponse { defaultAction, noAction };
    using clickResponder = std::function<actionResponse(button& source)>;

    explicit button(containerWindow* container, const std::string& text = {});
    static button* newOk(containerWindow* container);
    static button* newCancel(containerWindow* container);

    void setClickResponder(clickResponder responder) { responder_ = std::move(responder); }

    // On (the default), the button has the platform's own height, whatever height was set.
    void setDefaultHeight(bool on);
    static constexpr int defaultHeightUnits = 14;

    void setText(const std::string& text);
    std::string getText() const;

protected:
    QSize defaultPixelSize() const override;
    std::optional<int> forcedPixelHeight() const override;

private:
    enum class role { plain, ok, cancel };
    button(containerWindow* container, const std::string& text, role r);
    void onClicked();

    role role_;
    clickResponder responder_;
    bool defaultHeight_ = true;
};

} // namespace orlun
