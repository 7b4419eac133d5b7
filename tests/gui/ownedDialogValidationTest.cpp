#include <QTest>
#include <gtest/gtest.h>

#include "button.h"
#include "dialog.h"
#include "guiTestSupport.h"
#include "realControl.h"

using namespace orlun;

// A dialog that a window opened is a Qt child of that window until it is deleted,
// but its fields are no fields of the window: they take no part in its OK.
TEST(okValidation, leavesTheFieldsOfAnOwnedDialogAlone)
{
    dialog owner(nullptr);
    owner.setRect(50, 40, 250, 140);
    bool accepted = false;
    auto* ok = button::newOk(&owner);
    ok->setPosition(48, 80);
    ok->setClickResponder([&](button&) {
        accepted = true;
        return button::actionResponse::defaultAction;
    });

    auto* owned = new dialog(&owner);
    owned->setRect(60, 50, 200, 100);
    auto* field = new realControl(owned);
    field->setText("not a number");

    guiTest::onNextModal([&](QWidget*) { QTest::mouseClick(ok, Qt::LeftButton); });
    owner.show();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(guiTest::pendingModalActions(), 0);
}
