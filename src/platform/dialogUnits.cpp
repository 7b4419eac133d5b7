#include "dialogUnits.h"

#include <cmath>

#include <QFontMetrics>
#include <QRawFont>

#include "dialogFont.h"

namespace orlun {

namespace {

int bigEndian16(const QByteArray& table, int offset)
{
    return (static_cast<unsigned char>(table[offset]) << 8) | static_cast<unsigned char>(table[offset + 1]);
}

// The character height as the native text metrics give it: the font's Windows
// ascent and descent, each rounded to pixels. Qt's own height leaves out the
// part of them that lies outside the typographic ascent and descent.
int characterHeight(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    if (os2.size() >= 78 && head.size() >= 20) {
        const int unitsPerEm = bigEndian16(head, 18);
        const double pixels = raw.pixelSize();
        if (unitsPerEm > 0)
            return static_cast<int>(std::lround(bigEndian16(os2, 74) * pixels / unitsPerEm) +
                                    std::lround(bigEndian16(os2, 76) * pixels / unitsPerEm));
    }
    return QFontMetrics(font).height();
}

} // namespace

QSize dialogUnits::baseUnits()
{
    static const QSize base = [] {
        const QFont font = dialogFont::get();
        const QFontMetrics metrics(font);
        const int letters =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // The native rounding of the average over 52 letters.
        return QSize((letters / 26 + 1) / 2, characterHeight(font));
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
