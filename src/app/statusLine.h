#pragma once
// The one-cell status line along the bottom of the task window; the cell shows
// the status text of the tool bar button under the mouse.

namespace orlun {

class applicationWindow;

class statusLine {
public:
    static constexpr int textCell = 10036;
    static void create(applicationWindow* window);
};

} // namespace orlun
