// The File commands New, Open, Merge, Save, Save as.. and Close of the task window.
#include "taskWindow.h"

namespace orlun {

void taskWindow::onFileNew(int) {}

void taskWindow::onFileOpen(int) {}

void taskWindow::onFileMerge(int) {}

void taskWindow::onFileSave(int) {}

void taskWindow::onFileSaveAs(int) {}

void taskWindow::onFileClose(int) {}

} // namespace orlun
