#pragma once
// The style of the application window's menu bar: the application's own, except
// that the menus after a separator stand at the right end of the bar.

#include <QProxyStyle>

namespace orlun {

class menuBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    menuBarStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace orlun
