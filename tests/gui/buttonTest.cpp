/*
 * Tests the OK button and anchoring with a resizable dialog. It holds an OK button anchored right
 * and bottom and a list anchored left, top and bottom. Each test gives the dialog a handler whose
 * answer decides whether a click closes it. The checks run inside the modal run through runInside,
 * which rejects the dialog if it is still open so that show can return. The tests cover closing
 * only on the default action, Return pressing the default button, a handler's exception being
 * presented while the dialog stays open, and controls following the edges they are anchored to.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "button.h"
#include "dialog.h"
#include "dialogUnits.h"
#include "error.h"
#include "errorPresentationDialog.h"
#include "guiTestSupport.h"
#include "listBox.h"

using namespace orlun;

namespace {

class buttonDialog : public dialog {
public:
    explicit buttonDialog(std::function<button::actionResponse()> onOk) : dialog(nullptr)
    {
        setRect(50, 40, 250, 140);
        setBorder(windowBorder::sizeBorder);
        ok = button::newOk(this);
        ok->setPosition(48, 80);
        ok->setSize(56, 16);
        ok->setDefaultHeight(false);
        ok->setAnchors({anchor::right, anchor::bottom});
        // okRuns counts every click that reached the responder, whatever the handler then answers.
        ok->setClickResponder([this, onOk](button&) {
            ++okRuns;
            return onOk();
        });
        list = new listBox(this);
        list->setPosition(7, 2);
        list->setSize(100, 60);
        list->setAnchors({anchor::left, anchor::top, anchor::bottom});
        setDefaultButton(ok);
    }
    button* ok;
    listBox* list;
    int okRuns = 0;
};

// Shows d modally, runs inside on it, and answers whether it was still open afterwards.
bool runInside(buttonDialog* d, const std::function<void(buttonDialog*)>& inside)
{
    // stillOpen is read inside the handler, before any reject, because afterwards the dialog is
    // hidden either way.
    bool stillOpen = false;
    guiTest::onNextModal([&](QWidget*) {
        inside(d);
        stillOpen = d->isVisible();
        if (stillOpen)
            d->reject();
    });
    // The queued handler runs during this modal show, so stillOpen is set before it is returned.
    d->show();
    return stillOpen;
}

} // namespace

TEST(okButton, closesWhenTheHandlerAnswersTheDefaultActionOnly)
{
    auto* closing = new buttonDialog([] { return button::actionResponse::defaultAction; });
    int runs = 0;
    EXPECT_FALSE(runInside(closing, [&](buttonDialog* d) {
        QTest::mouseClick(d->ok, Qt::LeftButton);
        // Read inside the modal run, where the count for this dialog is still at hand.
        runs = d->okRuns;
    }));
    EXPECT_EQ(runs, 1);

    auto* staying = new buttonDialog([] { return button::actionResponse::noAction; });
    // noAction leaves the dialog open, so runInside has to reject it itself and answers true.
    EXPECT_TRUE(runInside(staying, [](buttonDialog* d) { QTest::mouseClick(d->ok, Qt::LeftButton); }));
}

TEST(okButton, returnPressesTheDefaultButton)
{
    auto* d = new buttonDialog([] { return button::actionResponse::defaultAction; });
    int runs = 0;
    EXPECT_FALSE(runInside(d, [&](buttonDialog* dlg) {
        QTest::keyClick(dlg, Qt::Key_Return);
        runs = dlg->okRuns;
    }));
    EXPECT_EQ(runs, 1);
}

TEST(okButton, anErrorInTheHandlerIsPresentedAndTheDialogStaysOpen)
{
    auto* d = new buttonDialog([]() -> button::actionResponse {
        throw error("Something went wrong.", "someDialog", "onOkClick");
    });
    std::shared_ptr<guiTest::messageBoxRecord> shown;
    EXPECT_TRUE(runInside(d, [&](buttonDialog* dlg) {
        // Queued inside the modal run, just before the click, so it answers the error box that the
        // click raises.
        shown = guiTest::dismissNextError();
        QTest::mouseClick(dlg->ok, Qt::LeftButton);
    }));
    ASSERT_TRUE(shown->shown);
    EXPECT_EQ(shown->title, "Error");
    EXPECT_EQ(shown->text, "Something went wrong.");
    // The informative text joins the class and method carried by the error, as "Raised by
    // class::method.".
    EXPECT_EQ(shown->informativeText, "Raised by someDialog::onOkClick.");
    ASSERT_TRUE(errorPresentationDialog::lastPresented());
    EXPECT_EQ(errorPresentationDialog::lastPresented()->className, "someDialog");
}

TEST(anchors, controlsFollowTheEdgesTheyAreAnchoredTo)
{
    auto* d = new buttonDialog([] { return button::actionResponse::defaultAction; });
    QRect okBefore, okAfter, listBefore, listAfter;
    runInside(d, [&](buttonDialog* dlg) {
        okBefore = dlg->ok->geometry();
        listBefore = dlg->list->geometry();
        dlg->resize(dlg->size() + QSize(40, 30));
        okAfter = dlg->ok->geometry();
        listAfter = dlg->list->geometry();
    });
    // The position was set in dialog units; dialogUnits::rect converts it to the same pixel
    // geometry.
    EXPECT_EQ(okBefore, dialogUnits::rect(48, 80, 56, 16));
    // Anchored right and bottom, OK keeps its size and moves by the whole growth of 40 by 30
    // pixels.
    EXPECT_EQ(okAfter, okBefore.translated(40, 30));
    EXPECT_EQ(listAfter.topLeft(), listBefore.topLeft());
    // Anchored top and bottom but not right, the list grows by the 30-pixel height only and keeps
    // its width.
    EXPECT_EQ(listAfter.size(), listBefore.size() + QSize(0, 30));
}
