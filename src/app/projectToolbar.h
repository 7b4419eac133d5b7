#pragma once
// The button bar along the top of the task window.

namespace orlun {

class applicationWindow;

class projectToolbar {
public:
    static void create(applicationWindow* window);
};

} // namespace orlun
