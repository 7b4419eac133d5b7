#pragma once
// The nine tool bar button pictures (10000 to 10008): 20 x 19 pixels in the
// 16 colours of the standard palette, drawn here. The light gray background of
// the original bitmaps is left transparent, so the bar's own colour shows.

#include <QIcon>
#include <QImage>

namespace orlun {

class buttonPictures {
public:
    static constexpr int pageToClipboard = 10000;
    static constexpr int scissors = 10001;
    static constexpr int questionMark = 10002;
    static constexpr int blankPage = 10003;
    static constexpr int openFolder = 10004;
    static constexpr int pageFromClipboard = 10005;
    static constexpr int arrowOn = 10006;
    static constexpr int diskette = 10007;
    static constexpr int arrowBack = 10008;

    static constexpr int width = 20;
    static constexpr int height = 19;

    static QIcon get(int id);
    static QImage image(int id);
};

} // namespace orlun
