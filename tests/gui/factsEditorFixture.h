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
#include "engine.h"
#include "factsOverviewForm.h"
#include "guiTestSupport.h"
#include "listBox.h"
#include "outputSink.h"
#include "stdioStream.h"
#include "taskWindow.h"

namespace factsEditorTest {

// A task window whose knowledge base a test sets without the File commands.
class storeTaskWindow : public orlun::taskWindow {
public:
    using taskWindow::factsOverviewFormInstances;
    void openStore(std::shared_ptr<orlun::data_accessLayer> dal) { theEngine = orlun::engine::create(std::move(dal)); }
};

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

inline std::vector<std::string> rowsOf(const orlun::listBox* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->getCount(); ++i)
        rows.push_back(list->getAt(i));
    return rows;
}

// Clicks the occurrence-th row (from the top) whose text is text; fails when there is none.
inline void clickRow(orlun::listBox* list, const std::string& text, int occurrence = 0)
{
    for (int i = 0; i < list->getCount(); ++i) {
        if (list->getAt(i) != text || occurrence-- > 0)
            continue;
        const QRect r = list->visualItemRect(list->item(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(list->getSelectedItems(), std::vector<std::string>{text});
        return;
    }
    FAIL() << "no row \"" << text << "\"";
}

inline void clickButton(QWidget* window, const char* caption)
{
    auto* b = guiTest::findByText<QAbstractButton>(window, caption);
    ASSERT_NE(b, nullptr) << caption;
    QTest::mouseClick(b, Qt::LeftButton);
}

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

// The click opens no modal window.
inline void clickOpensNothing(QWidget* window, const char* caption)
{
    bool opened = false;
    guiTest::onNextModal([&](QWidget* modal) {
        opened = true;
        qobject_cast<QDialog*>(modal)->reject();
    });
    clickButton(window, caption);
    QTest::qWait(30);
    EXPECT_FALSE(opened) << caption << " opened a window";
    guiTest::clearModalActions();
}

struct factsFormFixture : ::testing::Test {
    QPointer<storeTaskWindow> window = new storeTaskWindow();
    std::shared_ptr<orlun::data_factFile> store = std::make_shared<orlun::data_factFile>("never-saved.txt");
    QPointer<orlun::factsOverviewForm> form;
    std::size_t linesBefore = 0;

    void SetUp() override
    {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->openStore(store);
    }

    void TearDown() override
    {
        guiTest::clearModalActions();
        if (window) {
            window->setCloseResponder({});
            window->close();
        }
        guiTest::waitUntil([&] { return window.isNull(); });
        stdio::setSink(std::make_shared<orlun::standardOutputSink>());
    }

    // Opens the form as Data > Facts would, and notes where its lines begin.
    void openForm()
    {
        linesBefore = guiTest::messageLines().size();
        form = orlun::factsOverviewForm::display(window);
        window->factsOverviewFormInstances.push_back(form);
    }

    orlun::listBox* objects() const { return form->baseOverviewListBox_ctl->getListBox(); }

    // The message window lines written since openForm, or since the last call.
    std::vector<std::string> newLines()
    {
        const auto all = guiTest::messageLines();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(linesBefore, all.size())),
                                       all.end());
        linesBefore = all.size();
        return fresh;
    }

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
