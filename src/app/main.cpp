// The program entry: runs main::run in the runner that dumps what escapes it.
#include <QApplication>

#include "dialogFont.h"
#include "mainExe.h"
#include "programIcon.h"
#include "taskWindow.h"

namespace orlun {

class main {
public:
    // Creates the task window, shows it and runs the event loop until it is gone.
    static void run(int& argc, char** argv)
    {
        QApplication application(argc, argv);
        dialogFont::install();
        QApplication::setWindowIcon(programIcon::get());
        auto* window = new taskWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QApplication::exec();
    }
};

} // namespace orlun

int main(int argc, char** argv)
{
    return orlun::mainExe::run([&] { orlun::main::run(argc, argv); });
}
