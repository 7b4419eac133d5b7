/*
 * Draws the tool bar pictures by hand with QPainter instead of loading bitmaps. image makes a
 * transparent ARGB32 canvas of width x height and hands it to draw, which picks a routine by id
 * from a small set of shape helpers (page, clipboard, ruled lines, arrow head, bent arrow); get
 * wraps the same image in an icon.
 */
#include "buttonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "standardPalette.h"

namespace orlun {

namespace {

namespace pal = standardPalette;

// A sheet of paper with its top right corner folded.
void page(QPainter& p, int x, int y, int w, int h)
{
    // The outline skips the top right corner by fold pixels, and the two lines draw the crease
    // that makes it look folded over.
    const int fold = 3;
    const QPoint outline[] = {{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}};
    p.setPen(pal::black);
    p.setBrush(pal::white);
    p.drawPolygon(outline, 5);
    p.drawLine(x + w - fold, y, x + w - fold, y + fold);
    p.drawLine(x + w - fold, y + fold, x + w, y + fold);
}

void clipboard(QPainter& p)
{
    p.setPen(pal::black);
    p.setBrush(pal::olive);
    p.drawRect(1, 3, 11, 14);
    p.setBrush(pal::silver);
    p.drawRect(4, 1, 5, 3);
}

void linesOn(QPainter& p, int x, int y, int w, int count)
{
    p.setPen(pal::gray);
    // Each line is w + 1 pixels long, because both end points are drawn, and the lines are 2
    // pixels apart, so count 3 from y 10 gives rows 10, 12 and 14.
    for (int i = 0; i < count; ++i)
        p.drawLine(x, y + 2 * i, x + w, y + 2 * i);
}

void arrowHead(QPainter& p, QPoint tip, int direction)
{
    // A filled triangle whose base lies 4 pixels behind the tip against direction and spans 8
    // pixels vertically.
    const QPoint head[] = {tip, {tip.x() - 4 * direction, tip.y() - 4}, {tip.x() - 4 * direction, tip.y() + 4}};
    p.setPen(pal::navy);
    p.setBrush(pal::navy);
    p.drawPolygon(head, 3);
}

// An arrow that rises from the bottom and bends over to the left (-1) or right (+1).
void bentArrow(QPainter& p, int direction)
{
    const int mid = buttonPictures::width / 2;
    // For direction +1: mid 10, start 5; the stem rises from (5,16) to (5,10), curves to (9,6) and
    // runs to (14,6), and the head's tip is at (18,6) with its base at x 14. For -1 everything
    // mirrors: start 15, the shaft ends at (6,6) and the tip is at (2,6).
    const int start = mid - 5 * direction;
    QPainterPath path;
    path.moveTo(start, 16);
    path.lineTo(start, 10);
    path.quadTo(start, 6, start + 4 * direction, 6);
    path.lineTo(mid + 4 * direction, 6);
    // A flat cap and miter join keep the 2 pixel shaft square-ended where it meets the arrow head.
    p.setPen(QPen(pal::navy, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    arrowHead(p, QPoint(mid + 8 * direction, 6), direction);
}

void draw(QPainter& p, int id)
{
    switch (id) {
    case buttonPictures::blankPage:
        page(p, 4, 1, 12, 16);
        break;
    case buttonPictures::openFolder: {
        p.setPen(pal::black);
        p.setBrush(pal::olive);
        const QPoint back[] = {{1, 5}, {3, 3}, {7, 3}, {9, 5}, {15, 5}, {15, 16}, {1, 16}};
        p.drawPolygon(back, 7);
        p.setBrush(pal::yellow);
        const QPoint front[] = {{4, 9}, {19, 9}, {15, 16}, {1, 16}};
        p.drawPolygon(front, 4);
        p.setPen(QPen(pal::navy, 1));
        p.drawLine(12, 2, 16, 0);
        p.drawLine(16, 0, 18, 4);
        break;
    }
    case buttonPictures::diskette:
        p.setPen(pal::black);
        p.setBrush(pal::navy);
        p.drawRect(2, 1, 15, 16);
        p.setBrush(pal::white);
        p.drawRect(5, 1, 9, 7);
        linesOn(p, 7, 3, 5, 2);
        p.setPen(pal::black);
        p.setBrush(pal::silver);
        p.drawRect(6, 11, 8, 6);
        p.fillRect(8, 12, 2, 4, pal::navy);
        break;
    case buttonPictures::arrowBack:
        bentArrow(p, -1);
        break;
    case buttonPictures::arrowOn:
        bentArrow(p, +1);
        break;
    case buttonPictures::scissors:
        p.setPen(QPen(pal::black, 1));
        p.drawLine(7, 1, 12, 11);
        p.drawLine(13, 1, 8, 11);
        p.setPen(QPen(pal::navy, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPoint(7, 14), 3, 3);
        p.drawEllipse(QPoint(13, 14), 3, 3);
        break;
    case buttonPictures::pageToClipboard:
        clipboard(p);
        page(p, 8, 5, 10, 12);
        linesOn(p, 10, 10, 5, 3);
        arrowHead(p, QPoint(6, 11), -1);
        break;
    case buttonPictures::pageFromClipboard:
        clipboard(p);
        page(p, 8, 5, 10, 12);
        linesOn(p, 10, 10, 5, 3);
        p.setPen(QPen(pal::navy, 2));
        p.drawLine(14, 2, 18, 2);
        arrowHead(p, QPoint(19, 2), +1);
        break;
    case buttonPictures::questionMark: {
        // Antialiasing is turned off for the font too, so the glyph stays in solid palette pixels
        // like the rest of the pictures.
        QFont font(QStringLiteral("Sans Serif"));
        font.setPixelSize(17);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.setPen(pal::navy);
        p.drawText(QRect(0, 0, buttonPictures::width, buttonPictures::height), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    // An id outside the nine leaves the canvas untouched, so the result is a fully transparent
    // picture.
    default:
        break;
    }
}

} // namespace

QImage buttonPictures::image(int id)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    // The background is filled with transparent pixels so that any pixel no shape covers shows the
    // bar's colour.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    // Antialiasing is off so edges are drawn only in the palette colours and do not blend into new
    // ones.
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p, id);
    return picture;
}

QIcon buttonPictures::get(int id)
{
    return QIcon(QPixmap::fromImage(image(id)));
}

} // namespace orlun
