#pragma once
// A shown task window for tests of its commands, with the members that only
// the file commands set reachable, so that a knowledge base can be put in place.

#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data_factFile.h"
#include "taskWindow.h"

namespace guiTest {

class openTaskWindow : public orlun::taskWindow {
public:
    using taskWindow::factsOverviewFormInstances;
    using taskWindow::menuActivated;
    using taskWindow::rulesOverviewFormInstances;
    using taskWindow::theEngine;
};

struct taskWindowSession : ::testing::Test {
    QPointer<openTaskWindow> window = new openTaskWindow();
    QTemporaryDir directory;

    void SetUp() override;
    void TearDown() override;

    // An empty knowledge base for the file name in directory, with an engine on
    // it, as File > New leaves the task window.
    std::shared_ptr<orlun::data_factFile> useKnowledgeBase(const std::string& name = "kb.txt");
    std::string pathOf(const std::string& name) const;

    // Chooses the menu item, which must be enabled.
    void choose(int id);
    // The message window's lines written since the last call.
    std::vector<std::string> newLines();

private:
    std::size_t seen_ = 0;
};

} // namespace guiTest
