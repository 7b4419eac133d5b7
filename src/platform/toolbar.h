#pragma once
// Button bars and status lines of the application window. A push button issues
// its command id as the menu item of that id does, whatever the menu state; its
// text "tooltip;status text" gives the tooltip and the text that a context cell
// of the status line shows while the mouse is over the button.

#include <string>
#include <variant>
#include <vector>

#include <QIcon>

class QLabel;
class QString;
class QToolButton;
class QWidget;

namespace orlun {

class applicationWindow;

class toolbar {
public:
    enum class style { tb_top, tb_bottom };

    struct pushButton {
        int id;
        QIcon picture;
        std::string text; // "tooltip;status text"; without ";" all of it is status text
    };
    struct separator {};
    struct textCell {
        int id;
        int width; // pixels, the least width of the cell
        std::string text; // the initial text, shown again when the mouse leaves a button
        bool context = true; // shows the status text of the button under the mouse
    };
    using item = std::variant<pushButton, separator, textCell>;

    // tb_top: a button bar along the top edge; tb_bottom: the status line.
    static QWidget* create(applicationWindow* parent, style s, const std::vector<item>& items);
    // Qt lays the bars out with the window; kept for the size listener's sake.
    static void resize(applicationWindow* parent);

    static void showContextText(applicationWindow* parent, const QString& text);

    static QToolButton* buttonOf(const applicationWindow* parent, int id);
    static QLabel* cellOf(const applicationWindow* parent, int id);
};

} // namespace orlun
