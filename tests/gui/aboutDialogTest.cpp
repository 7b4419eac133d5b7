/*
 * Tests the about box through a helper that queues a handler for the next modal window, opens the
 * box with no parent and collects the text of its version controls from top to bottom. The handler
 * has to be queued before display is called, because the box is shown modally. It then closes the
 * box with OK or with a caller's action. The version-block tests swap the program's version data
 * and check which placeholders stay in each line when the file version is malformed or missing.
 * They restore the real block at the end.
 */
#include <algorithm>

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "aboutDialog.h"
#include "guiTestSupport.h"
#include "iconControl.h"
#include "versionControl.h"

using namespace orlun;

namespace {

// Opens the about box, reads its version lines top to bottom and closes it with closer.
std::vector<std::string> aboutLines(const std::function<void(QDialog*)>& closer = {})
{
    std::vector<std::string> lines;
    guiTest::onNextModal([&](QWidget* modal) {
        auto* about = qobject_cast<aboutDialog*>(modal);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), "About");
        EXPECT_NE(about->findChild<iconControl*>(), nullptr);
        auto controls = about->findChildren<versionControl*>();
        // findChildren returns children in creation order, not screen order, so sorting by y gives
        // the lines as they are laid out.
        std::sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        for (versionControl* c : controls)
            lines.push_back(c->getText());
        if (closer)
            closer(about);
        else
            QTest::mouseClick(guiTest::findByText<QWidget>(about, "OK"), Qt::LeftButton);
    });
    // The box is shown modally, so the handler queued above runs inside this call and fills lines
    // before it returns.
    aboutDialog::display(nullptr);
    return lines;
}

} // namespace

TEST(aboutBox, showsDescriptionVersionAndCopyrightInThatOrder)
{
    EXPECT_EQ(aboutLines(), (std::vector<std::string>{"File Description: orlun knowledge base and tagging tool",
                                                      "File Version: 2015.5.24.0",
                                                      "Copyright: Copyright (C) 2015 The orlun project"}));
    // The title bar's close button closes it as well.
    EXPECT_EQ(aboutLines([](QDialog* d) { d->close(); }).size(), 3u);
    // No queued handler is left over, so each of the two displays used exactly one.
    EXPECT_EQ(guiTest::pendingModalActions(), 0);
}

TEST(aboutBox, fillsTheFileVersionLineByTheTemplateRules)
{
    struct versionCase {
        std::optional<std::string> fileVersion;
        const char* line;
    };
    // Only four dot-separated parts fill the whole line. For "1.2.3.4.5" and for "1.2.3" the first
    // three parts are kept and D stays a placeholder. With no FileVersion key, all four stay
    // placeholders.
    const versionCase cases[] = {
        {"2015.5.24.0", "File Version: 2015.5.24.0"},
        {"1.2.3.4.5", "File Version: 1.2.3.{FileVersionD}"},
        {"1.2.3", "File Version: 1.2.3.{FileVersionD}"},
        {std::nullopt, "File Version: {FileVersionA}.{FileVersionB}.{FileVersionC}.{FileVersionD}"},
    };
    for (const auto& c : cases) {
        fileVersion::versionInfo block{{"FileDescription", "d"}, {"LegalCopyright", "c"}};
        if (c.fileVersion)
            block["FileVersion"] = *c.fileVersion;
        fileVersion::setProgramBlock(block);
        const auto lines = aboutLines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], c.line);
    }
    // With no program block at all, every field of every line stays a placeholder.
    fileVersion::setProgramBlock(std::nullopt);
    EXPECT_EQ(aboutLines(), (std::vector<std::string>{"File Description: {FileDescription}",
                                                      "File Version: {FileVersionA}.{FileVersionB}.{FileVersionC}."
                                                      "{FileVersionD}",
                                                      "Copyright: {LegalCopyright}"}));
    // Restores the real block so later tests see the normal version lines.
    fileVersion::resetProgramBlock();
}

// The icon control is a label: a text that reaches it, as any label's, is
// shown as written, never taken for markup.
TEST(iconControlText, isShownAsWritten)
{
    iconControl icon(nullptr, QIcon());
    // Each literal is copied into a std::string, so the expectation compares text and not
    // pointers.
    for (const std::string text : {"<b>Q3 plan&#39;;touch PWNED;&#39;.txt", "R&amp;D &lt;draft&gt;.txt"}) {
        icon.setText(QString::fromStdString(text));
        EXPECT_EQ(guiTest::displayedText(&icon), text);
    }
}
