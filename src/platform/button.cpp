/*
 * Implements the three kinds of push button through one shared constructor, which sets the text,
 * links clicked to onClicked and applies the control geometry. onClicked runs under
 * errorPresentationDialog::guard and acts by role: a plain button only calls its responder, while
 * OK and Cancel call it and close the window found by containerWindow::windowOf when it answers
 * the default action.
 */
#include "button.h"

#include "containerWindow.h"
#include "dialogUnits.h"
#include "errorPresentationDialog.h"

namespace orlun {

button::button(containerWindow* container, const std::string& text) : button(container, text, role::plain) {}

button::button(containerWindow* container, const std::string& text, role r)
    : QPushButton(container ? container->containerWidget() : nullptr), control(this), role_(r)
{
    setText(text);
    connect(this, &QPushButton::clicked, this, [this] { onClicked(); });
    applyGeometry();
}

button* button::newOk(containerWindow* container)
{
    return new button(container, "&OK", role::ok);
}

button* button::newCancel(containerWindow* container)
{
    return new button(container, "Cancel", role::cancel);
}

void button::setDefaultHeight(bool on)
{
    defaultHeight_ = on;
    applyGeometry();
}

void button::setText(const std::string& text)
{
    QPushButton::setText(QString::fromStdString(text));
}

std::string button::getText() const
{
    return text().toStdString();
}

QSize button::defaultPixelSize() const
{
    // 50 by 14 dialog units, turned into pixels.
    return dialogUnits::size(50, defaultHeightUnits);
}

std::optional<int> button::forcedPixelHeight() const
{
    // With defaultHeight_ off no height is forced, and the height that was set applies.
    if (defaultHeight_)
        return dialogUnits::toPixelsY(defaultHeightUnits);
    return std::nullopt;
}

void button::onClicked()
{
    errorPresentationDialog::guard([this] {
        containerWindow* window = containerWindow::windowOf(this);
        switch (role_) {
        case role::plain:
            if (responder_)
                responder_(*this);
            break;
        case role::ok: {
            // A refusing control stops the click before the responder runs; validateControls has
            // already shown the message.
            if (window && !window->validateControls())
                return;
            // With no responder the default action applies, so a bare OK closes its window with
            // true, and Cancel with false.
            const actionResponse response = responder_ ? responder_(*this) : actionResponse::defaultAction;
            if (response == actionResponse::defaultAction && window)
                window->closeWindow(true);
            break;
        }
        case role::cancel: {
            const actionResponse response = responder_ ? responder_(*this) : actionResponse::defaultAction;
            if (response == actionResponse::defaultAction && window)
                window->closeWindow(false);
            break;
        }
        }
    });
}

} // namespace orlun
