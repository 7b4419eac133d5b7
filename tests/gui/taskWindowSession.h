#pragma once
// The fixture the task window tests share: a shown, active task window whose
// protected members a test may reach, so that it can put a knowledge base in place.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data_accessLayer.h"
#include "data_factFile.h"
#include "engine.h"
#include "guiTestSupport.h"
#include "taskWindow.h"

namespace guiTest {

// A task window whose engine, form lists and menu state a test may set directly.
class openTaskWindow : public orlun::taskWindow {
public:
    using taskWindow::factsOverviewFormInstances;
    using taskWindow::menuActivated;
    using taskWindow::rulesOverviewFormInstances;
    using taskWindow::theEngine;
};

// Shows and activates window; false when it does not become active.
bool showActive(orlun::taskWindow* window);
// Closes window without its exit question, waits until it is gone and gives
// the output stream its standard sink back.
void closeTaskWindow(orlun::taskWindow* window);

// Window is openTaskWindow or a test's own subclass of it.
template <class Window>
struct taskWindowSessionOf : ::testing::Test {
    QPointer<Window> window;
    QTemporaryDir directory;

    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        window = new Window();
        ASSERT_TRUE(showActive(window));
        forgetLines();
    }
    void TearDown() override { closeTaskWindow(window); }

    // Puts dal in place with an engine on it, as File > New leaves the task window.
    void useKnowledgeBase(std::shared_ptr<orlun::data_accessLayer> dal)
    {
        window->theEngine = orlun::engine::create(std::move(dal));
        window->activateMenue(true);
    }
    // The same for an empty knowledge base on the file name in directory.
    std::shared_ptr<orlun::data_factFile> useKnowledgeBase(const std::string& name = "kb.txt")
    {
        auto dal = std::make_shared<orlun::data_factFile>(pathOf(name));
        useKnowledgeBase(dal);
        return dal;
    }
    std::string pathOf(const std::string& name) const
    {
        return directory.filePath(QString::fromStdString(name)).toStdString();
    }

    // Chooses the menu item, which must be enabled.
    void choose(int id)
    {
        QAction* item = window->menuAction(id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        item->trigger();
    }

    // The message window's lines written since the last call or forgetLines.
    std::vector<std::string> newLines()
    {
        const std::vector<std::string> all = messageLines();
        std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())),
                                       all.end());
        seen_ = all.size();
        return lines;
    }
    void forgetLines() { seen_ = messageLines().size(); }

private:
    std::size_t seen_ = 0;
};

using taskWindowSession = taskWindowSessionOf<openTaskWindow>;

} // namespace guiTest
