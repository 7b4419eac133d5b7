// The Help commands of the task window.
#include "taskWindow.h"

#include "aboutDialog.h"
#include "commonDialogs.h"

namespace orlun {

void taskWindow::getHelp()
{
    commonDialogs::messageBox("ORLUN Help", "Please consult the user manual in the installation directory.",
                              commonDialogs::iconInformation, commonDialogs::buttonsOk, 0, 0);
}

void taskWindow::onHelpLocal(int)
{
    getHelp();
}

void taskWindow::onHelpContents(int)
{
    getHelp();
}

void taskWindow::onHelpAbout(int)
{
    aboutDialog::display(this);
}

} // namespace orlun
