/*
 * Paints the program icon into a transparent 32 by 32 image with the standard palette, and wraps
 * it as a QIcon for the application window.
 */
#include "programIcon.h"

#include <QPainter>
#include <QPixmap>

#include "standardPalette.h"

namespace orlun {

QImage programIcon::image()
{
    namespace pal = standardPalette;
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    // Antialiasing is off, so edges stay single pixels in palette colours.
    p.setRenderHint(QPainter::Antialiasing, false);

    // A page of the knowledge base ...
    p.setPen(pal::black);
    p.setBrush(pal::white);
    p.drawRect(3, 1, 19, 26);
    p.setPen(pal::teal);
    // Five text lines, at y = 5, 9, 13, 17 and 21.
    for (int y = 5; y <= 21; y += 4)
        p.drawLine(6, y, 18, y);

    // ... and the tag that a rule hangs on an object.
    const QPoint tag[] = {{12, 15}, {24, 15}, {30, 21}, {24, 27}, {12, 27}};
    p.setPen(pal::black);
    p.setBrush(pal::yellow);
    p.drawPolygon(tag, 5);
    p.setBrush(pal::white);
    p.drawEllipse(QPoint(24, 21), 2, 2);
    p.setPen(pal::maroon);
    p.drawLine(14, 19, 20, 19);
    p.drawLine(14, 23, 20, 23);
    return icon;
}

QIcon programIcon::get()
{
    return QIcon(QPixmap::fromImage(image()));
}

} // namespace orlun
