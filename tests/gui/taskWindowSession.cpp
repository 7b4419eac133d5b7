#include "taskWindowSession.h"

#include <QAction>
#include <QTest>

#include "engine.h"
#include "guiTestSupport.h"
#include "outputSink.h"
#include "stdioStream.h"

namespace guiTest {

void taskWindowSession::SetUp()
{
    ASSERT_TRUE(directory.isValid());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    seen_ = messageLines().size();
}

void taskWindowSession::TearDown()
{
    clearModalActions();
    if (window) {
        window->setCloseResponder({});
        window->close();
    }
    waitUntil([&] { return window.isNull(); });
    stdio::setSink(std::make_shared<orlun::standardOutputSink>());
}

std::shared_ptr<orlun::data_factFile> taskWindowSession::useKnowledgeBase(const std::string& name)
{
    auto dal = std::make_shared<orlun::data_factFile>(pathOf(name));
    window->theEngine = orlun::engine::create(dal);
    window->activateMenue(true);
    return dal;
}

std::string taskWindowSession::pathOf(const std::string& name) const
{
    return directory.filePath(QString::fromStdString(name)).toStdString();
}

void taskWindowSession::choose(int id)
{
    QAction* item = window->menuAction(id);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
    item->trigger();
}

std::vector<std::string> taskWindowSession::newLines()
{
    const std::vector<std::string> all = messageLines();
    std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return lines;
}

} // namespace guiTest
