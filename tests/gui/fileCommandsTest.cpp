// The File commands driven through the real task window: menu items, keys and
// tool bar buttons, the file-name dialog, the notices and the close question.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "checkedPath.h"
#include "data_factFile.h"
#include "descriptor.h"
#include "directory.h"
#include "engine.h"
#include "errorPresentationDialog.h"
#include "guiTestSupport.h"
#include "oldContentCopy.h"
#include "outputSink.h"
#include "projectMenu.h"
#include "saveMark.h"
#include "stdioStream.h"
#include "taskWindowSession.h"
#include "toolbar.h"

using namespace orlun;

namespace {

// These are the three ways a command can be issued. Each parameterized suite over route runs once
// per route.
enum class route { menu, key, button };

// Gives each route the name used in test names and output. The final return only covers values
// outside the enum.
const char* nameOf(route r)
{
    switch (r) {
    case route::menu: return "menu";
    case route::key: return "key";
    case route::button: return "button";
    }
    return "";
}

// Any case struct with a name field is named by that field, so PrintTo and byName serve the route
// values and every case struct alike.
template <class Case>
    requires requires(const Case& c) { c.name; }
std::string nameOf(const Case& c)
{
    return c.name;
}

template <class Param>
    requires requires(const Param& p) { nameOf(p); }
// gtest finds this PrintTo by argument lookup and prints a failing parameter by its name instead
// of as raw bytes.
void PrintTo(const Param& p, std::ostream* os)
{
    *os << nameOf(p);
}

// Names the parameters in test names and in gtest's output.
struct byName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return nameOf(info.param);
    }
};

// Maps each command the key route can issue to its shortcut. Any other id gives Key_unknown, which
// issue rejects before any key is sent.
Qt::Key keyOf(int id)
{
    switch (id) {
    case projectMenu::fileNew: return Qt::Key_F7;
    case projectMenu::fileOpen: return Qt::Key_F8;
    case projectMenu::fileSave: return Qt::Key_F2;
    default: return Qt::Key_unknown;
    }
}

// %a prints the exact hexadecimal form of the double, so two reals compare equal as text only when
// their bits match. For example, 0.5 prints as 0x1p-1.
std::string real(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", d);
    return text;
}

// Every record in storage order, reals bit for bit.
std::vector<std::string> contentOf(const data_accessLayer& kb)
{
    // Builds one line per record: frames first, then rules, then matches, each in the order its
    // loop visits them. Each callback returns true for every record.
    std::vector<std::string> lines;
    kb.loop_frame([&](symbol objectID, const std::vector<slot>& held) {
        // An empty frame gives just the ID and a colon, as in the fixture's ball line.
        std::string line = "frame " + objectID.str() + ":";
        for (const slot& s : held)
            line += " [" + s.name().str() + "=" + s.value().str() + " " + real(s.cf()) +
                    (s.type() == slot_type::native ? " native]" : " derived]");
        lines.push_back(line);
        return true;
    });
    kb.loop_rule([&](symbol ruleName, const rule_body& b) {
        std::string line = "rule " + ruleName.str() + ": " + b.domain().str() + "=" + b.tag().str() + " \"" +
                           b.description() + "\" " + real(b.relevance()) +
                           (b.mode() == mode_type::and_mode ? " and" : " or");
        for (const condition& c : b.conditions())
            line += " [" + c.name().str() + "=" + c.value().str() + " " + real(c.threshold()) + " " +
                    real(c.weight()) + "]";
        lines.push_back(line);
        return true;
    });
    kb.loop_match([&](symbol objectID, symbol domain, symbol tag, symbol ruleName, double factor) {
        lines.push_back("match " + objectID.str() + " " + domain.str() + "=" + tag.str() + " " + ruleName.str() +
                        " " + real(factor));
        return true;
    });
    return lines;
}

// These are the records of the smallKnowledgeBase.txt fixture as contentOf writes them, in storage
// order.
std::vector<std::string> fixtureContent()
{
    return {"frame box: [color=red " + real(0.9) + " native] [class=crate " + real(0.5) + " derived]",
            "frame ball:",
            "rule red things: class=red \"Everything red\" " + real(1.5) + " and [color=red " + real(0.5) + " " +
                real(2.0) + "]",
            "match box class=red red things " + real(2.7)};
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string bytesOf(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::string& fileName, const std::string& bytes)
{
    std::ofstream(fileName, std::ios::binary) << bytes;
}

// The task window in a temporary directory: the process works in root/work, so
// every file-name dialog starts in root.
struct fileCommands : guiTest::taskWindowSession {
    // This is the working directory from before the test. TearDown restores it so later tests
    // start where they would have.
    std::string before = orlun::directory::getCurrentDirectory();
    std::string root;
    std::string work;

    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        // root is the canonical form of the temporary directory. Every path built from it is
        // compared as text with what the dialogs and errors report, so both sides must use that
        // one form.
        const QDir rootDir(QDir(directory.path()).canonicalPath());
        ASSERT_TRUE(rootDir.mkdir("work"));
        root = rootDir.path().toStdString();
        work = rootDir.filePath("work").toStdString();
        // The process works in work, a child of root. Dialogs are expected to start in root, and
        // the working directory must still be work after every command.
        orlun::directory::setCurrentDirectory(work);
        errorPresentationDialog::forgetLastPresented();
        // The base SetUp runs only after the directory change, so the task window is created while
        // work is the current directory.
        guiTest::taskWindowSession::SetUp();
    }
    void TearDown() override
    {
        guiTest::taskWindowSession::TearDown();
        orlun::directory::setCurrentDirectory(before);
    }

    std::string path(const std::string& name) const { return root + "/" + name; }

    // Sends one command by the chosen route. The key and button branches stop the test if the
    // command cannot be reached that way.
    void issue(int id, route r)
    {
        switch (r) {
        case route::menu:
            choose(id);
            break;
        case route::key:
            ASSERT_NE(keyOf(id), Qt::Key_unknown);
            // Keys reach the window's shortcuts only while it is active, which a
            // closed message box does not always give back at once.
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window, keyOf(id));
            break;
        case route::button: {
            QToolButton* b = toolbar::buttonOf(window, id);
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
            break;
        }
        }
    }

    // Fails the test if the command opens one more modal window than it was
    // given answers for.
    void expectNoFurtherWindow()
    {
        // Queues a handler for one more modal window; if it runs, it fails the test and closes
        // that window. checkNoFurtherWindow then expects the handler to still be waiting.
        guiTest::onNextModal([](QWidget* modal) {
            ADD_FAILURE() << "Unexpected window \"" << modal->windowTitle().toStdString() << "\"";
            modal->close();
        });
    }
    void checkNoFurtherWindow()
    {
        // Exactly one pending action, the one expectNoFurtherWindow queued, means no unexpected
        // window used it. Clearing it stops it from catching a window in a later step.
        EXPECT_EQ(guiTest::pendingModalActions(), 1);
        guiTest::clearModalActions();
    }

    // Creates a knowledge base by the menu route with the given dialog answer. It then forgets the
    // lines written so far, so checks see only the output that follows.
    void newKnowledgeBase(const std::string& name)
    {
        guiTest::answerNextFileDialog(name);
        issue(projectMenu::fileNew, route::menu);
        ASSERT_TRUE(window->menuActivated);
        forgetLines();
    }
    void openKnowledgeBase(const std::string& name)
    {
        guiTest::answerNextFileDialog(name);
        issue(projectMenu::fileOpen, route::menu);
        ASSERT_TRUE(window->menuActivated);
        forgetLines();
    }
    // answer chooses the button of the close question. As the close tests show, 1 saves and then
    // closes, 2 closes without saving, and 3 keeps the knowledge base open.
    void close(int answer)
    {
        guiTest::answerNextMessageBox(answer);
        issue(projectMenu::fileClose, route::menu);
    }
    void copyFixture(const std::string& fixture, const std::string& name)
    {
        // ORLUN_FIXTURES is joined with a slash and the fixture name, so it must name the fixture
        // directory without a trailing slash.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORLUN_FIXTURES "/") + QString::fromStdString(fixture),
                                QString::fromStdString(path(name))));
    }

    // While a knowledge base is open, the commands that act on it are enabled and New, Open and
    // Exit are disabled. With none open, it is the other way round.
    void expectOpenMenus(bool open)
    {
        EXPECT_EQ(window->menuActivated, open);
        for (int id : {projectMenu::fileMerge, projectMenu::fileSave, projectMenu::fileSaveAs, projectMenu::fileClose,
                       projectMenu::dataFacts, projectMenu::dataRules, projectMenu::toolsTagging})
            EXPECT_EQ(window->isMenuEnabled(id), open) << id;
        for (int id : {projectMenu::fileNew, projectMenu::fileOpen, projectMenu::fileExit})
            EXPECT_EQ(window->isMenuEnabled(id), !open) << id;
    }
    // Returns null when the window has no engine, so tests can compare engines before and after
    // even when no command made one.
    std::shared_ptr<engine> engineOrNull() const { return window->theEngine.isSet() ? window->getEngine() : nullptr; }
    // Nothing written, no file made, the menus and the engine as they were.
    void expectNothingChanged(bool open, const std::shared_ptr<engine>& engineBefore)
    {
        EXPECT_TRUE(newLines().empty());
        expectOpenMenus(open);
        EXPECT_EQ(engineOrNull(), engineBefore);
        // root must hold no files at all. New alone creates no file, as the close tests check, so
        // the refusal and cancel tests can still use this check after newKnowledgeBase.
        EXPECT_EQ(QDir(QString::fromStdString(root)).entryList(QDir::Files), QStringList());
    }
    std::string boundFileName() const
    {
        // Gives an empty name when the DAL is not a data_factFile.
        auto* dal = dynamic_cast<data_factFile*>(window->getDAL().get());
        return dal ? dal->fileName() : std::string();
    }
};

// Fills the base with records that test the file format: a frame ID used twice, an ID with
// non-ASCII bytes and quotes, a description holding quotes and a tab, a rule with no conditions, a
// tiny real and a negative one, and one match added twice. 0.30000000000000004 is the double just
// above 0.3.
void fillKnowledgeBase(data_accessLayer& kb)
{
    kb.append_frame("car", {slot(fact("color", "red"), 0.1, slot_type::native),
                            slot(fact("class", "vehicle"), 1e-300, slot_type::derived)});
    kb.append_frame("caf\xc3\xa9 \"1\"", {});
    kb.append_frame("car", {slot(fact("wheels", "4"), 1.0, slot_type::native)});
    kb.add_rule("red", rule_body("class", "red", "Everything \"red\"\tand more",
                                 {condition(fact("color", "red"), 0.5, 2.0), condition(fact("a", "b"), 0.0, -1.25)},
                                 1.5, mode_type::and_mode));
    kb.add_rule("empty", rule_body("d", "t", "", {}, 0.0, mode_type::or_mode));
    kb.add_match("car", "class", "red", "red", 0.30000000000000004);
    kb.add_match("car", "class", "red", "red", 0.30000000000000004);
}

} // namespace

// New

class newByEveryRoute : public fileCommands, public ::testing::WithParamInterface<route> {};

TEST_P(newByEveryRoute, asksForANameInTheParentDirectoryAndLeavesAnExistingFileAlone)
{
    // The file already holds text that is not a fact file. New must bind the name without reading
    // the file or writing over it.
    writeFile(path("kb.txt"), "not a fact file");
    auto dialog = guiTest::answerNextFileDialog("kb.txt");
    issue(projectMenu::fileNew, GetParam());

    ASSERT_TRUE(dialog->shown);
    EXPECT_EQ(dialog->title, "New fact database");
    // The dialog starts in root, the parent of the working directory, and the working directory is
    // still work afterwards.
    EXPECT_EQ(dialog->directory, root);
    EXPECT_EQ(dialog->filters, (std::vector<std::string>{"Text files (*.txt)", "All files (*)"}));
    EXPECT_EQ(directory::getCurrentDirectory(), work);
    EXPECT_EQ(newLines(), std::vector<std::string>{"Database " + path("kb.txt") + " opened"});
    expectOpenMenus(true);
    EXPECT_EQ(boundFileName(), path("kb.txt"));
    EXPECT_TRUE(contentOf(*window->getDAL()).empty());
    // New leaves the existing file's bytes as they were.
    EXPECT_EQ(bytesOf(path("kb.txt")), "not a fact file");
}

INSTANTIATE_TEST_SUITE_P(fileCommands, newByEveryRoute, ::testing::Values(route::menu, route::key, route::button),
                         byName());

// Refusals

namespace {

struct refusalCase {
    const char* name;
    bool open; // a knowledge base is open
    int formKind; // 0 none, 1 a facts overview form, 2 a rules overview form
    int id;
    route by;
    const char* title;
    const char* text;
};

} // namespace

class refusal : public fileCommands, public ::testing::WithParamInterface<refusalCase> {};

TEST_P(refusal, showsOnlyItsNoticeAndChangesNothing)
{
    const refusalCase c = GetParam();
    // An open knowledge base is made first only when the case needs one.
    if (c.open)
        newKnowledgeBase("kb.txt");
    // Merge and Close refuse while either form list holds any entry, even a null one.
    if (c.formKind == 1)
        window->factsOverviewFormInstances.push_back(nullptr);
    if (c.formKind == 2)
        window->rulesOverviewFormInstances.push_back(nullptr);
    const auto engineBefore = engineOrNull();

    // Answers the notice with its only button and queues a failing handler for any window after
    // it.
    auto notice = guiTest::answerNextMessageBox(1);
    expectNoFurtherWindow();
    issue(c.id, c.by);
    checkNoFurtherWindow();

    ASSERT_TRUE(notice->shown);
    EXPECT_EQ(notice->title, c.title);
    EXPECT_EQ(notice->text, c.text);
    EXPECT_EQ(notice->icon, QMessageBox::Information);
    EXPECT_EQ(notice->buttons.size(), 1u);
    // A refusal leaves the lines, the menus, the engine and the root directory as they were.
    expectNothingChanged(c.open, engineBefore);
}

INSTANTIATE_TEST_SUITE_P(
    fileCommands, refusal,
    ::testing::Values(
        refusalCase{"newByKey", true, 0, projectMenu::fileNew, route::key, "Close",
                    "Close current file before open new."},
        refusalCase{"newByButton", true, 0, projectMenu::fileNew, route::button, "Close",
                    "Close current file before open new."},
        refusalCase{"openByKey", true, 0, projectMenu::fileOpen, route::key, "Close",
                    "Close current file before open new."},
        refusalCase{"openByButton", true, 0, projectMenu::fileOpen, route::button, "Close",
                    "Close current file before open new."},
        refusalCase{"saveByKey", false, 0, projectMenu::fileSave, route::key, "File", "No file open."},
        refusalCase{"saveByButton", false, 0, projectMenu::fileSave, route::button, "File", "No file open."},
        refusalCase{"mergeWithFactsForm", true, 1, projectMenu::fileMerge, route::menu, "Close",
                    "Close all forms before merging."},
        refusalCase{"mergeWithRulesForm", true, 2, projectMenu::fileMerge, route::menu, "Close",
                    "Close all forms before merging."},
        refusalCase{"closeWithFactsForm", true, 1, projectMenu::fileClose, route::menu, "Close",
                    "Close all forms before closing."},
        refusalCase{"closeWithRulesForm", true, 2, projectMenu::fileClose, route::menu, "Close",
                    "Close all forms before closing."}),
    byName());

TEST_F(fileCommands, mergeAndCloseActOnceTheFormsAreGone)
{
    newKnowledgeBase("kb.txt");
    // Both lists get an entry. Retracting the facts entry alone still leaves Close refused, so
    // each list blocks Close by itself.
    window->factsOverviewFormInstances.push_back(nullptr);
    window->rulesOverviewFormInstances.push_back(nullptr);
    EXPECT_TRUE(window->retractFactsOverviewForm(nullptr));
    auto notice = guiTest::answerNextMessageBox(1);
    issue(projectMenu::fileClose, route::menu);
    EXPECT_EQ(notice->text, "Close all forms before closing.");
    EXPECT_TRUE(window->retractRulesOverviewForm(nullptr));

    // Once both entries are retracted, Merge reaches its file dialog, cancelled here. Close then
    // reaches its question, and answer 2 closes without saving.
    auto dialog = guiTest::answerNextFileDialog(std::nullopt);
    issue(projectMenu::fileMerge, route::menu);
    EXPECT_EQ(dialog->title, "Append fact database");
    auto question = guiTest::answerNextMessageBox(2);
    issue(projectMenu::fileClose, route::menu);
    EXPECT_EQ(question->title, "Close file");
    expectOpenMenus(false);
}

TEST_F(fileCommands, saveAfterCloseIsRefusedAsBeforeAnyNew)
{
    newKnowledgeBase("kb.txt");
    close(2);
    // After a close, Save by key or by button refuses just as it does before any New, and no file
    // appears.
    for (route r : {route::key, route::button}) {
        auto notice = guiTest::answerNextMessageBox(1);
        issue(projectMenu::fileSave, r);
        EXPECT_EQ(notice->text, "No file open.");
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("kb.txt"))));
}

// The file-name dialog

namespace {

struct cancelCase {
    const char* name;
    bool open;
    int id;
    const char* title;
};

} // namespace

class cancelledDialog : public fileCommands, public ::testing::WithParamInterface<cancelCase> {};

TEST_P(cancelledDialog, startsInTheParentDirectoryAndChangesNothing)
{
    const cancelCase c = GetParam();
    if (c.open)
        newKnowledgeBase("kb.txt");
    const auto engineBefore = engineOrNull();

    // The dialog is run twice, so a cancel is shown to leave behind nothing that changes a second
    // attempt, such as its start directory or the working directory.
    for (int time = 0; time < 2; ++time) {
        auto dialog = guiTest::answerNextFileDialog(std::nullopt);
        expectNoFurtherWindow();
        issue(c.id, route::menu);
        checkNoFurtherWindow();
        ASSERT_TRUE(dialog->shown);
        EXPECT_EQ(dialog->title, c.title);
        EXPECT_EQ(dialog->directory, root);
        EXPECT_EQ(dialog->filters, (std::vector<std::string>{"Text files (*.txt)", "All files (*)"}));
        EXPECT_EQ(directory::getCurrentDirectory(), work);
    }
    expectNothingChanged(c.open, engineBefore);
}

INSTANTIATE_TEST_SUITE_P(fileCommands, cancelledDialog,
                         ::testing::Values(cancelCase{"new", false, projectMenu::fileNew, "New fact database"},
                                           cancelCase{"open", false, projectMenu::fileOpen, "Open fact database"},
                                           cancelCase{"merge", true, projectMenu::fileMerge, "Append fact database"},
                                           cancelCase{"saveAs", true, projectMenu::fileSaveAs,
                                                      "Save fact database as"}),
                         byName());

// Close

TEST_F(fileCommands, closeAnsweredWithTheSecondButtonDropsTheKnowledgeBaseUnsaved)
{
    newKnowledgeBase("kb.txt");
    // This change must be thrown away by answer 2.
    window->getDAL()->append_frame("car", {});
    auto question = guiTest::answerNextMessageBox(2);
    issue(projectMenu::fileClose, route::menu);

    ASSERT_TRUE(question->shown);
    EXPECT_EQ(question->title, "Close file");
    EXPECT_EQ(question->text, "Save before closing?");
    EXPECT_EQ(question->icon, QMessageBox::Question);
    EXPECT_EQ(question->buttons.size(), 3u);
    EXPECT_EQ(newLines(), std::vector<std::string>{"Current database closed."});
    expectOpenMenus(false);
    // The engine remains after closing but no longer has a DAL set.
    ASSERT_TRUE(window->theEngine.isSet());
    EXPECT_FALSE(window->getEngine()->checkSetDAL());
    // Nothing was ever saved, so no file exists.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("kb.txt"))));
}

TEST_F(fileCommands, closeAnsweredWithTheThirdButtonKeepsEverything)
{
    newKnowledgeBase("kb.txt");
    const auto engineBefore = window->getEngine();
    // Answer 3 cancels the close: no line is written, the engine stays the same, and no file is
    // made.
    close(3);
    EXPECT_TRUE(newLines().empty());
    expectOpenMenus(true);
    EXPECT_EQ(window->getEngine(), engineBefore);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("kb.txt"))));
}

TEST_F(fileCommands, closeAnsweredWithTheFirstButtonSavesThenCloses)
{
    newKnowledgeBase("kb.txt");
    fillKnowledgeBase(*window->getDAL());
    const auto before = contentOf(*window->getDAL());
    close(1);
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Current database saved.", "Current database closed."}));
    expectOpenMenus(false);

    // The file is read back into a separate data_factFile. It must give the same records in the
    // same order, with the reals bit for bit.
    data_factFile reread(path("kb.txt"));
    reread.openDatabase();
    EXPECT_EQ(contentOf(reread), before);
}

// Open

class openByEveryRoute : public fileCommands, public ::testing::WithParamInterface<route> {};

TEST_P(openByEveryRoute, readsTheFileAndOpensTheKnowledgeBase)
{
    copyFixture("smallKnowledgeBase.txt", "small.txt");
    auto dialog = guiTest::answerNextFileDialog("small.txt");
    issue(projectMenu::fileOpen, GetParam());

    ASSERT_TRUE(dialog->shown);
    EXPECT_EQ(dialog->title, "Open fact database");
    EXPECT_EQ(dialog->directory, root);
    EXPECT_EQ(directory::getCurrentDirectory(), work);
    const std::string name = path("small.txt");
    // Open writes three lines: the bound name, the file being read, and the knowledge base opened.
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Database " + name + " opened", "Consulting " + name,
                                                    "Current database opened."}));
    expectOpenMenus(true);
    EXPECT_EQ(boundFileName(), name);
    EXPECT_EQ(contentOf(*window->getDAL()), fixtureContent());
}

INSTANTIATE_TEST_SUITE_P(fileCommands, openByEveryRoute, ::testing::Values(route::menu, route::key, route::button),
                         byName());

namespace {

struct unreadableCase {
    const char* name;
    const char* fixture; // copied as the file to open; nullptr: the file does not exist
    std::vector<std::string> position; // what the error names besides the file
};

} // namespace

class unreadableFile : public fileCommands, public ::testing::WithParamInterface<unreadableCase> {};

TEST_P(unreadableFile, isShownAndLeavesNoKnowledgeBaseOpenUntilALaterOpen)
{
    const unreadableCase c = GetParam();
    // The missing case copies nothing, so bad.txt does not exist.
    if (c.fixture)
        copyFixture(c.fixture, "bad.txt");
    const std::string name = path("bad.txt");

    guiTest::answerNextFileDialog("bad.txt");
    auto shown = guiTest::dismissNextError();
    issue(projectMenu::fileOpen, route::menu);

    ASSERT_TRUE(shown->shown);
    // The error names the full path. For the malformed fixture it also names the line and the
    // column.
    EXPECT_NE(shown->text.find(name), std::string::npos) << shown->text;
    for (const std::string& part : c.position)
        EXPECT_NE(shown->text.find(part), std::string::npos) << shown->text;
    // The name line is still written before the read fails, yet no engine is set and the menus
    // stay as they are when nothing is open.
    EXPECT_EQ(newLines(), std::vector<std::string>{"Database " + name + " opened"});
    expectOpenMenus(false);
    EXPECT_FALSE(window->theEngine.isSet());
    EXPECT_EQ(directory::getCurrentDirectory(), work);

    // A later Open of a good file succeeds, so the failed one left nothing behind that blocks it.
    copyFixture("smallKnowledgeBase.txt", "small.txt");
    openKnowledgeBase("small.txt");
    EXPECT_EQ(contentOf(*window->getDAL()), fixtureContent());
}

INSTANTIATE_TEST_SUITE_P(fileCommands, unreadableFile,
                         ::testing::Values(unreadableCase{"missing", nullptr, {}},
                                           unreadableCase{"malformed", "malformedKnowledgeBase.txt",
                                                          {"line 3", "column 27"}}),
                         byName());

// A file that an unfinished save cut: the refusal names the command that
// keeps the file, and that command, pasted into a shell, does only that,
// whatever the file's name looks like to a box that takes text for markup.
TEST_F(fileCommands, theRefusalOfACutFileGivesACommandThatOnlyRemovesItsMark)
{
    // This name holds markup-like and shell-special characters. It serves both as the knowledge
    // base file and inside the copy's name.
    const std::string name = "<b>Q3 plan&#39;;touch PWNED;&#39;.txt";
    const std::string copyName = name + ".0123456789abcdef.orlun-backup";
    // namedFor must accept this copy name as one for that file, or the test stops before anything
    // is written.
    ASSERT_TRUE(oldContentCopy::namedFor(copyName, name));
    copyFixture("smallKnowledgeBase.txt", name);
    writeFile(path(copyName), "the content from before the save");
    {
        const checkedPath at(path(name));
        ASSERT_EQ(at.fault(), 0);
        const descriptor file = at.open(O_RDONLY);
        ASSERT_TRUE(file) << std::strerror(errno);
        // Where the temporary directory cannot hold extended attributes, the test is skipped
        // rather than failed.
        if (!saveMark::keptOn(file))
            GTEST_SKIP() << "The file system keeps no extended attributes";
        struct stat copy{};
        ASSERT_EQ(::stat(path(copyName).c_str(), &copy), 0);
        // Marks the file as cut by a save and points the mark at the copy, together with the
        // copy's stat data.
        ASSERT_TRUE(saveMark::set(file, at, copyName, copy)) << std::strerror(errno);
    }
    const std::string fileBytes = bytesOf(path(name));
    const std::string copyBytes = bytesOf(path(copyName));
    const auto entries = [](const std::string& folder) {
        return QDir(QString::fromStdString(folder))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    };
    // Records every entry in root, hidden ones included, to show later that the shell command
    // created and removed nothing.
    const QStringList rootEntries = entries(root);

    guiTest::answerNextFileDialog(name);
    auto refusal = guiTest::dismissNextError();
    issue(projectMenu::fileOpen, route::menu);
    ASSERT_TRUE(refusal->shown);
    expectOpenMenus(false);
    const std::string shown = refusal->shownText;
    // The box shows the text exactly as the error holds it, so nothing in the name is taken as
    // markup.
    EXPECT_EQ(shown, refusal->text);
    EXPECT_NE(shown.find(path(copyName)), std::string::npos) << shown;

    // The command is cut out of the message, from setfattr -x up to the words that follow it, and
    // run through sh -c in work.
    const std::size_t from = shown.find("setfattr -x ");
    ASSERT_NE(from, std::string::npos) << shown;
    const std::size_t to = shown.find("), which anyone", from);
    ASSERT_NE(to, std::string::npos) << shown;
    QProcess shell;
    shell.setWorkingDirectory(QString::fromStdString(work));
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromStdString(shown.substr(from, to - from))});
    // Waits up to 10 seconds for the shell.
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    // The command changed neither file's bytes and added or removed no entry in root or work.
    EXPECT_EQ(bytesOf(path(name)), fileBytes);
    EXPECT_EQ(bytesOf(path(copyName)), copyBytes);
    EXPECT_EQ(entries(root), rootEntries);
    EXPECT_EQ(entries(work), QStringList());
    const ssize_t markSize = ::getxattr(path(name).c_str(), saveMark::attribute, nullptr, 0);
    // errno is read at once, before another call can change it. ENODATA shows the mark is gone,
    // not that the read failed.
    const int noMark = errno;
    ASSERT_EQ(markSize, -1);
    EXPECT_EQ(noMark, ENODATA);

    // Unmarked, the file opens as it is.
    openKnowledgeBase(name);
    EXPECT_EQ(contentOf(*window->getDAL()), fixtureContent());
}

// Merge

TEST_F(fileCommands, mergeAddsTheFileToTheOpenKnowledgeBaseWhichKeepsItsName)
{
    newKnowledgeBase("kb.txt");
    // A frame of the base's own, made before the merge, which must stay first.
    window->getDAL()->append_frame("own", {});
    copyFixture("smallKnowledgeBase.txt", "small.txt");
    auto dialog = guiTest::answerNextFileDialog("small.txt");
    issue(projectMenu::fileMerge, route::menu);

    EXPECT_EQ(dialog->title, "Append fact database");
    EXPECT_EQ(dialog->directory, root);
    EXPECT_EQ(directory::getCurrentDirectory(), work);
    const std::string merged = path("small.txt");
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Database " + merged + " opened", "Consulting " + merged,
                                                    "Current database appended."}));
    auto expected = fixtureContent();
    // The merged records follow the own frame, and the bound name stays kb.txt.
    expected.insert(expected.begin(), "frame own:");
    EXPECT_EQ(contentOf(*window->getDAL()), expected);
    EXPECT_EQ(boundFileName(), path("kb.txt"));
    expectOpenMenus(true);
}

TEST_F(fileCommands, aFailedMergeIsShownAndLeavesTheKnowledgeBaseAsItWas)
{
    newKnowledgeBase("kb.txt");
    window->getDAL()->append_frame("own", {});
    copyFixture("malformedKnowledgeBase.txt", "bad.txt");
    guiTest::answerNextFileDialog("bad.txt");
    auto shown = guiTest::dismissNextError();
    issue(projectMenu::fileMerge, route::menu);

    ASSERT_TRUE(shown->shown);
    EXPECT_NE(shown->text.find(path("bad.txt")), std::string::npos) << shown->text;
    EXPECT_NE(shown->text.find("line 3"), std::string::npos) << shown->text;
    // Only the name line is written. The own frame alone remains, so nothing read from the bad
    // file was kept.
    EXPECT_EQ(newLines(), std::vector<std::string>{"Database " + path("bad.txt") + " opened"});
    EXPECT_EQ(contentOf(*window->getDAL()), std::vector<std::string>{"frame own:"});
    expectOpenMenus(true);
}

// Save and Save as..

class saveByEveryRoute : public fileCommands, public ::testing::WithParamInterface<route> {};

TEST_P(saveByEveryRoute, writesTheWholeKnowledgeBaseToItsFile)
{
    // The old content is longer than what replaces it. If any of it were left at the end of the
    // file, the reread below would fail or differ.
    writeFile(path("kb.txt"), "old content, longer than what replaces it ........................................"
                              "...............................................................................");
    newKnowledgeBase("kb.txt");
    window->getDAL()->append_frame("car", {slot(fact("color", "red"), 1.0, slot_type::native)});
    expectNoFurtherWindow();
    issue(projectMenu::fileSave, GetParam());
    checkNoFurtherWindow();

    EXPECT_EQ(newLines(), std::vector<std::string>{"Current database saved."});
    const std::string bytes = bytesOf(path("kb.txt"));
    // The saved file always begins with the two bytes FF FE, whatever the old file held.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    data_factFile reread(path("kb.txt"));
    reread.openDatabase();
    EXPECT_EQ(contentOf(reread), contentOf(*window->getDAL()));
    expectOpenMenus(true);
}

INSTANTIATE_TEST_SUITE_P(fileCommands, saveByEveryRoute, ::testing::Values(route::menu, route::key, route::button),
                         byName());

TEST_F(fileCommands, saveAsBindsTheNewNameAndLaterSavesWriteThere)
{
    newKnowledgeBase("first.txt");
    window->getDAL()->append_frame("a", {});
    auto dialog = guiTest::answerNextFileDialog("second.txt");
    issue(projectMenu::fileSaveAs, route::menu);

    EXPECT_EQ(dialog->title, "Save fact database as");
    EXPECT_EQ(dialog->directory, root);
    EXPECT_EQ(directory::getCurrentDirectory(), work);
    const std::string second = path("second.txt");
    // Save as writes a name line and then a saved line, and binds second.txt for later saves.
    // first.txt is never written.
    EXPECT_EQ(newLines(), (std::vector<std::string>{"Database " + second + " opened", "Current database saved."}));
    EXPECT_EQ(boundFileName(), second);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("first.txt"))));

    window->getDAL()->append_frame("b", {});
    forgetLines();
    issue(projectMenu::fileSave, route::key);
    EXPECT_EQ(newLines(), std::vector<std::string>{"Current database saved."});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("first.txt"))));
    data_factFile reread(second);
    reread.openDatabase();
    // The later Save wrote to second.txt, because it holds both frames.
    EXPECT_EQ(contentOf(reread), (std::vector<std::string>{"frame a:", "frame b:"}));
}

TEST_F(fileCommands, aFailedSaveIsShownAndTheKnowledgeBaseStaysOpen)
{
    // A name in a directory that does not exist cannot be written.
    newKnowledgeBase("missing/kb.txt");
    const std::string name = path("missing/kb.txt");
    // New binds a name in a directory that does not exist without failing; only writing the file
    // fails.
    ASSERT_EQ(boundFileName(), name);

    auto shown = guiTest::dismissNextError();
    issue(projectMenu::fileSave, route::key);
    ASSERT_TRUE(shown->shown);
    EXPECT_NE(shown->text.find(name), std::string::npos) << shown->text;
    EXPECT_TRUE(newLines().empty());
    expectOpenMenus(true);

    // Answered with the first button, Close stops where the save fails.
    auto question = guiTest::answerNextMessageBox(1);
    auto again = guiTest::dismissNextError();
    issue(projectMenu::fileClose, route::menu);
    EXPECT_TRUE(question->shown);
    EXPECT_TRUE(again->shown);
    // No saved or closed line is written, and the knowledge base stays open with the same name.
    EXPECT_TRUE(newLines().empty());
    expectOpenMenus(true);
    EXPECT_EQ(boundFileName(), name);
}

TEST_F(fileCommands, aFailedSaveAsKeepsTheNewName)
{
    newKnowledgeBase("kb.txt");
    window->getDAL()->append_frame("a", {});
    const std::string name = path("missing/kb.txt");
    guiTest::answerNextFileDialog("missing/kb.txt");
    auto shown = guiTest::dismissNextError();
    issue(projectMenu::fileSaveAs, route::menu);

    ASSERT_TRUE(shown->shown);
    EXPECT_NE(shown->text.find(name), std::string::npos) << shown->text;
    EXPECT_EQ(newLines(), std::vector<std::string>{"Database " + name + " opened"});
    // The failed Save as still binds the new name. Once missing exists, a plain Save writes there.
    EXPECT_EQ(boundFileName(), name);
    EXPECT_EQ(directory::getCurrentDirectory(), work);

    ASSERT_TRUE(QDir(QString::fromStdString(root)).mkdir("missing"));
    forgetLines();
    issue(projectMenu::fileSave, route::key);
    EXPECT_EQ(newLines(), std::vector<std::string>{"Current database saved."});
    data_factFile reread(name);
    reread.openDatabase();
    EXPECT_EQ(contentOf(reread), std::vector<std::string>{"frame a:"});
}

// A whole round

TEST_F(fileCommands, newEditSaveCloseOpenGivesBackTheSameRecordsInTheSameOrders)
{
    // A full round through the file: records from fillKnowledgeBase are saved by button, closed
    // without saving again and reopened. They must come back the same in content and in every
    // order.
    newKnowledgeBase("round.txt");
    fillKnowledgeBase(*window->getDAL());
    const auto before = contentOf(*window->getDAL());
    issue(projectMenu::fileSave, route::button);
    close(2);
    openKnowledgeBase("round.txt");
    EXPECT_EQ(contentOf(*window->getDAL()), before);
}
