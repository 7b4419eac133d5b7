/*
 * Tests a message form that displays lines written through stdio inside an applicationWindow. The
 * fixture shows the window and binds the form with messageForm::display. After that, stdio writes
 * are collected at once, while the view is filled only after the event loop runs. The form keeps
 * the last 1000 lines, matches its width to the MDI viewport, and on closing switches stdio to a
 * nullSink. TearDown always puts a standardOutputSink back, so a later test never writes to a
 * closed form.
 */
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "applicationWindow.h"
#include "guiTestSupport.h"
#include "messageForm.h"
#include "outputSink.h"
#include "stdioStream.h"

using namespace orlun;

namespace {

struct messageFixture : ::testing::Test {
    applicationWindow window;
    messageForm* form = nullptr;
    void SetUp() override
    {
        // The window is sized and shown before display, because the form takes its geometry from
        // the MDI viewport.
        window.resize(800, 600);
        window.show();
        form = messageForm::display(&window);
    }
    void TearDown() override { stdio::setSink(std::make_shared<standardOutputSink>()); }
};

} // namespace

TEST_F(messageFixture, keepsTheLast1000LinesAndRefreshesOnceTheEventLoopRuns)
{
    EXPECT_EQ(form->subWindow()->windowTitle(), "Messages");
    for (int i = 1; i <= 1500; ++i)
        stdio::writef("Line %\n", static_cast<double>(i));
    // Nothing shown before the event loop runs.
    EXPECT_TRUE(form->view()->toPlainText().isEmpty());
    const auto lines = guiTest::messageLines();
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), "Line 501.0");
    EXPECT_EQ(lines.back(), "Line 1500.0");

    // waitUntil runs events until the view has been refreshed.
    ASSERT_TRUE(guiTest::waitUntil([&] { return !form->view()->toPlainText().isEmpty(); }));
    const QStringList shown = form->view()->toPlainText().split('\n');
    EXPECT_EQ(shown.size(), 1000);
    EXPECT_EQ(shown.front(), "Line 501.0");
    EXPECT_EQ(shown.back(), "Line 1500.0");
}

TEST_F(messageFixture, followsTheApplicationWindowsSize)
{
    const int before = form->subWindow()->width();
    window.resize(1000, 700);
    // Delivers the resize so that the form can follow the viewport before it is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->subWindow()->width(), window.mdiArea()->viewport()->width());
    EXPECT_GT(form->subWindow()->width(), before);
    EXPECT_EQ(form->subWindow()->geometry().bottom(), window.mdiArea()->viewport()->rect().bottom());
}

TEST_F(messageFixture, afterClosingTheStreamGoesToANullSink)
{
    QPointer<messageForm> watched(form);
    stdio::write("before\n");
    form->subWindow()->close();
    EXPECT_NE(dynamic_cast<nullSink*>(stdio::sink().get()), nullptr);
    EXPECT_EQ(messageForm::bound(), nullptr);
    stdio::write("after\n"); // discarded, and nothing refers to the closed window
    // The QPointer becomes null only once the form is actually deleted, which happens later, so
    // the test waits for it.
    ASSERT_TRUE(guiTest::waitUntil([&] { return watched.isNull(); }));
}
