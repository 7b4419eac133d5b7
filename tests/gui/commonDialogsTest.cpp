/*
 * Tests the common dialog wrappers: the message box with its icon and button-set codes, and the
 * file-name dialog with its filters and starting directory. Each call is preceded by a queued
 * answer from the test support, which also records what the box or dialog showed. After the call
 * returns, the test checks the title, text, icon, buttons and filters from that record.
 */
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "commonDialogs.h"
#include "directory.h"
#include "guiTestSupport.h"

using namespace orlun;

TEST(messageBox, answersThePositionOfThePressedButton)
{
    struct boxCase {
        int icon;
        int buttonSet;
        int press;
        std::vector<std::string> captions;
        int qtIcon;
    };
    // As the cases use them, icon 0 is Information and icon 1 is Question. Button set 0 gives OK,
    // set 2 gives Yes and No, and set 3 gives Yes, No and Cancel. The answer is the 1-based
    // position of the pressed button, so No in the last case answers 2.
    const boxCase cases[] = {
        {0, 0, 1, {"&OK"}, QMessageBox::Information},
        {1, 2, 1, {"&Yes", "&No"}, QMessageBox::Question},
        {1, 2, 2, {"&Yes", "&No"}, QMessageBox::Question},
        {1, 3, 3, {"&Yes", "&No", "Cancel"}, QMessageBox::Question},
        {1, 3, 2, {"&Yes", "&No", "Cancel"}, QMessageBox::Question},
    };
    for (const auto& c : cases) {
        auto shown = guiTest::answerNextMessageBox(c.press);
        EXPECT_EQ(commonDialogs::messageBox("Title", "Text", c.icon, c.buttonSet, 0, 0), c.press);
        EXPECT_EQ(shown->title, "Title");
        EXPECT_EQ(shown->text, "Text");
        EXPECT_EQ(shown->icon, c.qtIcon);
        EXPECT_EQ(shown->buttons.size(), c.captions.size());
    }
}

TEST(messageBox, escapePressesTheLastButton)
{
    guiTest::onNextModal([](QWidget* modal) { static_cast<QMessageBox*>(modal)->reject(); });
    // Rejecting a Yes/No box, as Escape does, answers 2, the position of its last button.
    EXPECT_EQ(commonDialogs::messageBox("Exit", "Sure?", 1, 2, 1, 0), 2);
}

TEST(messageBox, showsItsTextAsWritten)
{
    // File names, and a line break that markup would fold away.
    const char* const texts[] = {
        "The file /home/ann/<b>Q3 plan&#39;;touch PWNED;&#39;.txt was changed.",
        "The file R&amp;D &lt;draft&gt;.txt was changed.",
        "<p>Save before closing?</p>\nThe changes to <i>kb</i>.txt are lost otherwise.",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto shown = guiTest::answerNextMessageBox(1);
        commonDialogs::messageBox("Close file", text, commonDialogs::iconQuestion, commonDialogs::buttonsYesNo, 1, 0);
        ASSERT_TRUE(shown->shown);
        // shownText is what the box displayed, so the tags, character references and newline must
        // appear literally instead of being rendered as rich text.
        EXPECT_EQ(shown->shownText, text);
    }
}

TEST(fileNameDialog, yieldsTheChosenNameOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string before = directory::getCurrentDirectory();
    directory::setCurrentDirectory(dir.path().toStdString());
    const std::vector<commonDialogs::filter> filters{{"Text files (*.txt)", "*.txt"}, {"All files", "*.*"}};

    auto cancelled = guiTest::answerNextFileDialog(std::nullopt);
    EXPECT_FALSE(commonDialogs::getFileName("*.*", filters, "Open fact database", {}, "."));
    EXPECT_EQ(cancelled->title, "Open fact database");
    // The relative "." resolves against the current directory set above. Both sides are compared
    // in canonical form because the temporary path may pass through links.
    EXPECT_EQ(cancelled->directory, QDir(dir.path()).canonicalPath().toStdString());
    ASSERT_EQ(cancelled->filters.size(), 2u);
    // The "*.*" pattern is shown as "*", so the "All files" filter appears as "All files (*)".
    EXPECT_EQ(cancelled->filters[1], "All files (*)");

    auto chosen = guiTest::answerNextFileDialog("kb.txt");
    const auto name = commonDialogs::getFileName("*.*", filters, "New fact database", {}, ".");
    ASSERT_TRUE(name);
    // The answered relative name is resolved under the current directory.
    EXPECT_EQ(QDir(QString::fromStdString(*name)).absolutePath(), QDir(dir.path()).absoluteFilePath("kb.txt"));

    // Restores the process-wide current directory, which would otherwise carry over into later
    // tests.
    directory::setCurrentDirectory(before);
    EXPECT_EQ(directory::getCurrentDirectory(), before);
    // A directory that does not exist raises an exception instead of being ignored.
    EXPECT_THROW(directory::setCurrentDirectory("/no/such/directory"), std::exception);
}
