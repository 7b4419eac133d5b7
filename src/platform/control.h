#pragma once
// What every control of the platform shares: a place and a size in dialog units
// inside its container, anchors, and the validation that the OK button asks for.

#include <initializer_list>
#include <optional>
#include <string>

#include <QPoint>
#include <QSize>

class QWidget;

namespace orlun {

enum class anchor { left = 1, top = 2, right = 4, bottom = 8 };

class control {
public:
    explicit control(QWidget* self);
    virtual ~control() = default;
    control(const control&) = delete;
    control& operator=(const control&) = delete;

    // Dialog units, relative to the container (a group box's inside for its controls).
    void setPosition(int x, int y);
    void setSize(int width, int height);
    void setWidth(int width);   // the height stays the control's default
    void setHeight(int height); // the width stays the control's default
    QPoint getPosition() const { return position_; }

    // A control anchored to right (bottom) only moves with that edge of its
    // container; anchored to both sides it stretches. The default is left and top.
    void setAnchors(std::initializer_list<anchor> anchors);

    // The refusal message when the content is not acceptable; asked by the OK button.
    virtual std::optional<std::string> validate() const { return std::nullopt; }

    // Places the widget from its rectangle, its anchors and its container's size.
    void applyGeometry();

    QWidget* widget() const { return self_; }

protected:
    // The size in pixels of a control whose size (or one side of it) was not given.
    virtual QSize defaultPixelSize() const;
    // Lets a control fix its height whatever was given (the button's default height).
    virtual std::optional<int> forcedPixelHeight() const { return std::nullopt; }

private:
    bool has(anchor a) const { return (anchors_ & static_cast<unsigned>(a)) != 0; }

    QWidget* self_;
    QPoint position_;
    std::optional<int> width_;
    std::optional<int> height_;
    unsigned anchors_ = static_cast<unsigned>(anchor::left) | static_cast<unsigned>(anchor::top);
};

} // namespace orlun
