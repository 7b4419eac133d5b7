/*
 * Builds the status line as a bottom tool bar holding one text cell.
 */
#include "statusLine.h"

#include "toolbar.h"

namespace orlun {

void statusLine::create(applicationWindow* window)
{
    toolbar::create(window, toolbar::style::tb_bottom, {toolbar::textCell{textCell, 452, "", true}});
}

} // namespace orlun
