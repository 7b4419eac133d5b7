#pragma once
// Converts dialog units to pixels with the base units of the dialog font, as the
// native dialog manager does: x units are quarters of the average character
// width, y units eighths of the character height.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace orlun {

class dialogUnits {
public:
    static int toPixelsX(int units);
    static int toPixelsY(int units);
    static QPoint point(int x, int y) { return {toPixelsX(x), toPixelsY(y)}; }
    static QSize size(int width, int height) { return {toPixelsX(width), toPixelsY(height)}; }
    static QRect rect(int x, int y, int width, int height) { return {point(x, y), size(width, height)}; }

    // The base units in pixels (average character width, character height).
    static QSize baseUnits();
};

} // namespace orlun
