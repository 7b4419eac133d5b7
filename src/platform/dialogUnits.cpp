#include "dialogUnits.h"

#include <QFontMetrics>

#include "dialogFont.h"

namespace orlun {

QSize dialogUnits::baseUnits()
{
    static const QSize base = [] {
        const QFontMetrics metrics(dialogFont::get());
        const int letters =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // The native rounding of the average over 52 letters.
        return QSize((letters / 26 + 1) / 2, metrics.height());
    }();
    return base;
}

int dialogUnits::toPixelsX(int units)
{
    // MulDiv rounds half away from zero.
    const long long scaled = static_cast<long long>(units) * baseUnits().width();
    return static_cast<int>(scaled >= 0 ? (scaled + 2) / 4 : (scaled - 2) / 4);
}

int dialogUnits::toPixelsY(int units)
{
    const long long scaled = static_cast<long long>(units) * baseUnits().height();
    return static_cast<int>(scaled >= 0 ? (scaled + 4) / 8 : (scaled - 4) / 8);
}

} // namespace orlun
