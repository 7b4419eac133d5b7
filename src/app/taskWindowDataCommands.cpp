// The Data and Tools commands of the task window.
#include "taskWindow.h"

namespace orlun {

void taskWindow::onDataTest(int) {}

void taskWindow::onDataFacts(int) {}

void taskWindow::onDataRules(int) {}

void taskWindow::onToolsTagging(int) {}

} // namespace orlun
