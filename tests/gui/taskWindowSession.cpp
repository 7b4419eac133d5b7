/*
 * Brings a task window up active for a test and takes it down again without its exit question,
 * then gives the output stream its standard sink back.
 */
#include "taskWindowSession.h"

#include <QTest>

#include "guiTestSupport.h"
#include "outputSink.h"
#include "stdioStream.h"

namespace guiTest {

bool showActive(orlun::taskWindow* window)
{
    // Delete-on-close is what later lets a QPointer to this window turn null once it is closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void closeTaskWindow(orlun::taskWindow* window)
{
    clearModalActions();
    QPointer<orlun::taskWindow> closing(window);
    if (closing) {
        // An empty responder keeps close from asking the exit question.
        closing->setCloseResponder({});
        closing->close();
    }
    // The guard goes null when the close deletes the window; if a test already destroyed it, the
    // branch above is skipped and only the wait and the sink reset run.
    waitUntil([&] { return closing.isNull(); });
    stdio::setSink(std::make_shared<orlun::standardOutputSink>());
}

} // namespace guiTest
