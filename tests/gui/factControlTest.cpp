/*
 * Tests a factControl placed in a shown dialog: its first captions and fact, how it reads its two
 * edit fields back as a fact, and where its labels and fields sit inside its group box. The
 * fixture builds a new dialog and control for each test, so no test sees another test's edits or
 * sizes.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "dialog.h"
#include "editControl.h"
#include "factControl.h"
#include "groupBox.h"
#include "textControl.h"

using namespace orlun;

namespace {

struct factFixture : ::testing::Test {
    factFixture()
    {
        host.setRect(50, 40, 330, 160);
        control = new factControl(&host);
        control->setPosition(20, 10);
        control->setSize(236, 58);
        host.QWidget::show();
    }
    dialog host{nullptr};
    factControl* control;
};

} // namespace

TEST_F(factFixture, startsWithItsInitialTextsAndReadsThemAsTheFact)
{
    EXPECT_EQ(control->parentWidget(), &host);
    EXPECT_EQ(control->getText(), "FactControl");
    EXPECT_EQ(control->groupBox_ctl->getText(), "GroupBox");
    EXPECT_EQ(control->staticText_ctl->getText(), "Name:");
    EXPECT_EQ(control->staticText1_ctl->getText(), "Value:");
    EXPECT_EQ(control->getFact(), fact("Name", "Value"));
    control->setGroupBoxTitle("Slot");
    EXPECT_EQ(control->groupBox_ctl->getText(), "Slot");
}

TEST_F(factFixture, readsTheFieldsExactlyAsTheyStand)
{
    control->setFact(fact("colour", "dark red"));
    EXPECT_EQ(control->getFact(), fact("colour", "dark red"));

    struct typedCase {
        const char* name;
        const char* value;
    };
    // Each case keeps leading and trailing spaces, empty fields and capitals. Each case is
    // compared with a fact built from the same raw strings, so getFact must neither trim nor
    // change case.
    const typedCase cases[] = {{"  size ", " big  "}, {"", ""}, {"Colour", "RED"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.value);
        // keyClicks adds to the text already there. Without clearing, each case would also read
        // the text typed in the case before it.
        control->editName_ctl->clear();
        control->editValue_ctl->clear();
        QTest::keyClicks(control->editName_ctl, c.name);
        QTest::keyClicks(control->editValue_ctl, c.value);
        EXPECT_EQ(control->getFact(), fact(c.name, c.value));
    }
}

TEST_F(factFixture, labelsAndFieldsShareTheirRowsInsideTheGroup)
{
    EXPECT_EQ(control->editName_ctl->parentWidget(), control->groupBox_ctl);
    // Each label ends left of its field, and the name row lies above the value row. Both rows fit
    // inside the group box, and the group box fits inside the control.
    EXPECT_LT(control->staticText_ctl->geometry().right(), control->editName_ctl->x());
    EXPECT_LT(control->editName_ctl->geometry().bottom(), control->editValue_ctl->y());
    EXPECT_LE(control->editValue_ctl->geometry().bottom(), control->groupBox_ctl->height());
    EXPECT_LE(control->groupBox_ctl->geometry().right(), control->width());
}
