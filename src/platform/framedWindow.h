#pragma once
// What dialogs and forms share as windows of their own: a title, a rectangle
// in dialog units, the title-bar buttons, the border, the platform's state
// codes (kept, without meaning here), a default button and destroy listeners.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <QRect>

#include "containerWindow.h"

namespace orlun {

class button;

enum class titleButton { closeButton, maximizeButton, minimizeButton };
enum class windowBorder { thinBorder, sizeBorder };

class framedWindow : public containerWindow {
public:
    explicit framedWindow(QWidget* self);

    void setText(const std::string& title);
    std::string getText() const;

    // left, top, right, bottom in dialog units; the size is that of the inside.
    void setRect(int left, int top, int right, int bottom);
    void setDecoration(std::initializer_list<titleButton> buttons);
    void setBorder(windowBorder border);
    void setState(std::initializer_list<int> codes) { stateCodes_.assign(codes); }
    const std::vector<int>& getState() const { return stateCodes_; }

    void setDefaultButton(button* b);
    button* getDefaultButton() const { return defaultButton_; }

    // Runs once, when the window closes for good.
    void addDestroyListener(std::function<void()> listener) { destroyListeners_.push_back(std::move(listener)); }

    bool isFramedWindow() const override { return true; }

protected:
    // Where the window goes (pixels, relative to its parent's inside) and the size of its inside.
    QRect requestedRect() const { return requestedRect_; }
    bool hasTitleButton(titleButton b) const;
    windowBorder border() const { return border_; }
    void notifyDestroyed();

private:
    QRect requestedRect_;
    std::vector<titleButton> titleButtons_{titleButton::closeButton};
    windowBorder border_ = windowBorder::thinBorder;
    std::vector<int> stateCodes_;
    button* defaultButton_ = nullptr;
    std::vector<std::function<void()>> destroyListeners_;
    bool destroyed_ = false;
};

} // namespace orlun
