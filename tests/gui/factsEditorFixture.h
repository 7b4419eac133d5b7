#pragma once
// A task window on an in-memory knowledge base with the facts overview form
// open, and helpers that drive the form, the object dialog and the slot dialog
// through their real widgets.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "baseOverviewListBox.h"
#include "data_factFile.h"
#include "factsOverviewForm.h"
#include "guiTestSupport.h"
#include "listBox.h"
#include "taskWindowSession.h"

namespace factsEditorTest {

using frame = std::pair<std::string, std::vector<orlun::slot>>;

inline orlun::slot native(const char* name, const char* value, double cf)
{
    return orlun::slot(orlun::fact(name, value), cf, orlun::slot_type::native);
}

inline orlun::slot derived(const char* name, const char* value, double cf)
{
    return orlun::slot(orlun::fact(name, value), cf, orlun::slot_type::derived);
}

// Equal in every field, the certainty factors bit for bit, in the same order.
inline bool identicalSlots(const std::vector<orlun::slot>& a, const std::vector<orlun::slot>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const orlun::slot& x, const orlun::slot& y) { return orlun::identical(x, y); });
}

using guiTest::clickButton;
using guiTest::clickOpensNothing;
using guiTest::clickRow;
using guiTest::rowsOf;

// Clicks caption in window and runs inside on the modal dialog of type Dialog
// that the click opens; a dialog that inside leaves open is cancelled.
template <class Dialog>
void inModal(QWidget* window, const char* caption, const std::function<void(Dialog*)>& inside)
{
    bool ran = false;
    guiTest::onNextModal([&](QWidget* modal) {
        ran = true;
        auto* d = dynamic_cast<Dialog*>(modal);
        EXPECT_NE(d, nullptr) << "opened: " << modal->windowTitle().toStdString();
        if (d)
            inside(d);
        if (modal->isVisible())
            clickButton(modal, "Cancel");
    });
    clickButton(window, caption);
    EXPECT_TRUE(ran) << "no dialog opened by " << caption;
    guiTest::clearModalActions();
}

struct factsFormFixture : guiTest::taskWindowSession {
    std::shared_ptr<orlun::data_factFile> store = std::make_shared<orlun::data_factFile>("never-saved.txt");
    QPointer<orlun::factsOverviewForm> form;

    void SetUp() override
    {
        guiTest::taskWindowSession::SetUp();
        useKnowledgeBase(store);
    }

    // Opens the form as Data > Facts would; newLines then starts with its lines.
    void openForm()
    {
        forgetLines();
        form = orlun::factsOverviewForm::display(window);
        window->factsOverviewFormInstances.push_back(form);
    }

    orlun::listBox* objects() const { return form->baseOverviewListBox_ctl->getListBox(); }

    std::vector<frame> storedFrames() const
    {
        std::vector<frame> frames;
        store->loop_frame([&](orlun::symbol id, const std::vector<orlun::slot>& slots) {
            frames.emplace_back(id.str(), slots);
            return true;
        });
        return frames;
    }

    std::vector<std::string> storedIDs() const
    {
        std::vector<std::string> ids;
        for (const auto& f : storedFrames())
            ids.push_back(f.first);
        return ids;
    }
};

} // namespace factsEditorTest
