/*
 * Creates the standard OK, Cancel and Help buttons on one row of window and returns pointers to
 * all three.
 */
#include "dialogButtons.h"

#include "button.h"

namespace orlun {

dialogButtons dialogButtons::create(containerWindow* window, int top, int left)
{
    const dialogButtons buttons{button::newOk(window), button::newCancel(window), new button(window, "&Help")};
    int x = left;
    // x steps by 64 from left, so with the default 48 the buttons sit at 48, 112 and 176 and leave
    // 8 units between them.
    for (button* b : {buttons.ok, buttons.cancel, buttons.help}) {
        b->setPosition(x, top);
        b->setSize(56, 16);
        b->setDefaultHeight(false);
        b->setAnchors({anchor::right, anchor::bottom});
        x += 64;
    }
    return buttons;
}

} // namespace orlun
