#pragma once
// The program icon (9012): 32 x 32 pixels in 16 colours, drawn here.

#include <QIcon>
#include <QImage>

namespace orlun {

class programIcon {
public:
    static constexpr int id = 9012;
    static QIcon get();
    static QImage image();
};

} // namespace orlun
