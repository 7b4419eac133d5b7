#pragma once
// The 16 colours of the standard palette that the pictures are drawn in.

#include <QColor>

namespace orlun::standardPalette {

inline const QColor black{0, 0, 0};
inline const QColor maroon{128, 0, 0};
inline const QColor olive{128, 128, 0};
inline const QColor navy{0, 0, 128};
inline const QColor teal{0, 128, 128};
inline const QColor gray{128, 128, 128};
inline const QColor silver{192, 192, 192};
inline const QColor red{255, 0, 0};
inline const QColor yellow{255, 255, 0};
inline const QColor blue{0, 0, 255};
inline const QColor aqua{0, 255, 255};
inline const QColor white{255, 255, 255};

} // namespace orlun::standardPalette
