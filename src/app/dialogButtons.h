#pragma once
// The OK, Cancel and Help buttons that every editing window carries in one row:
// 56 x 16 dialog units each, following the window's lower right corner.

namespace orlun {

class button;
class containerWindow;

struct dialogButtons {
    button* ok;
    button* cancel;
    button* help;

    // Creates the three, in this order, 64 units apart from left on the row top.
    static dialogButtons create(containerWindow* window, int top, int left = 48);
};

} // namespace orlun
