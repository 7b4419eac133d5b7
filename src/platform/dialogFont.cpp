/*
 * Picks the dialog font family once: the preferred installed family, else one added from a fixed
 * font file, else the system's general font. It builds a font of fixed pixel size from it, and
 * install makes that the application font.
 */
#include "dialogFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace orlun {

namespace {

constexpr const char* wineTahoma = "/usr/share/wine/fonts/tahoma.ttf";

QString loadFamily()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return QStringLiteral("Tahoma");
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(wineTahoma));
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            return families.first();
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

QString dialogFont::family()
{
    // The local static runs loadFamily on the first call only, so the font file is added at most
    // once.
    static const QString loaded = loadFamily();
    return loaded;
}

QFont dialogFont::get()
{
    QFont font(family());
    // 8 points at the 96 dpi the dialog layouts were made for, whatever this screen reports.
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void dialogFont::install()
{
    QApplication::setFont(get());
}

} // namespace orlun
