#pragma once
// The font every window of the program uses: Tahoma 8, or the Tahoma-compatible
// font that Wine ships when the system has none, or else the default sans font.

#include <QFont>

namespace orlun {

class dialogFont {
public:
    static QFont get();
    // Makes it the application's font, so that message boxes and file dialogs match.
    static void install();
    // The family actually used ("Tahoma" when it could be loaded).
    static QString family();
};

} // namespace orlun
