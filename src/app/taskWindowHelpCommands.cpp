// The Help commands of the task window.
#include "taskWindow.h"

namespace orlun {

void taskWindow::getHelp() {}

void taskWindow::onHelpLocal(int) {}

void taskWindow::onHelpContents(int) {}

void taskWindow::onHelpAbout(int) {}

} // namespace orlun
