#pragma once
// A window or control that holds controls: dialogs, forms, user controls and
// group boxes. It re-places its controls when its size changes and asks them to
// validate themselves for the OK button.

#include <QPoint>
#include <QSize>

class QWidget;

namespace orlun {

class containerWindow {
public:
    explicit containerWindow(QWidget* self);
    virtual ~containerWindow() = default;
    containerWindow(const containerWindow&) = delete;
    containerWindow& operator=(const containerWindow&) = delete;

    QWidget* containerWidget() const { return self_; }

    // Where (0, 0) of the controls inside lies, in pixels.
    virtual QPoint clientOrigin() const { return {}; }

    // The size in pixels that the controls' positions were designed for; the
    // anchors move controls by the difference to the present size.
    QSize designSize() const { return designSize_; }
    void setDesignSize(QSize size);
    // The same without re-placing the controls (the size is about to be applied).
    void noteDesignSize(QSize size) { designSize_ = size; }

    // Re-places every control directly inside (call from resizeEvent).
    void layoutControls();

    // Asks every control inside, nested ones too, to validate itself; shows the
    // first refusal in a message box, focuses that control and answers false.
    bool validateControls();

    // Windows (dialogs and forms) answer true; the OK and Cancel buttons close
    // the nearest window that holds them.
    virtual bool isFramedWindow() const { return false; }
    virtual void closeWindow(bool /*accepted*/) {}
    static containerWindow* windowOf(const QWidget* widget);

    // The container that holds widget, if any.
    static containerWindow* of(const QWidget* widget);

private:
    QWidget* self_;
    QSize designSize_;
};

} // namespace orlun
