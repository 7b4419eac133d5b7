#include "menuBarStyle.h"

#include <QApplication>

namespace orlun {

menuBarStyle::menuBarStyle() : QProxyStyle(QApplication::style()->name()) {}

int menuBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    // A menu bar that draws its separators puts the menus after one at its right end.
    if (hint == SH_DrawMenuBarSeparator)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace orlun
