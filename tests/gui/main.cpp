// Runs the GUI tests inside one QApplication, offscreen unless a platform is chosen.
#include <QApplication>
#include <gtest/gtest.h>

#include "dialogFont.h"
#include "guiTestSupport.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    orlun::dialogFont::install();
    guiTest::startModalWatchdog();
    return RUN_ALL_TESTS();
}
