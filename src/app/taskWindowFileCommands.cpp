// The File commands New, Open, Merge, Save, Save as.. and Close of the task window.
#include "taskWindow.h"

#include "commonDialogs.h"
#include "data_factFile.h"
#include "directory.h"
#include "engine.h"
#include "stdioStream.h"

namespace orlun {

namespace {

// The answer of the box is ignored; the caller returns after it.
void notice(const std::string& title, const std::string& text)
{
    commonDialogs::messageBox(title, text, commonDialogs::iconInformation, commonDialogs::buttonsOk, 0, 0);
}

} // namespace

std::optional<std::string> taskWindow::fileOpen_nd(const std::string& title)
{
    // The current directory is saved in the member and restored after the dialog. This lets the
    // dialog start one level up without leaving the process in that directory.
    currentDirectory = directory::getCurrentDirectory();
    directory::setCurrentDirectory("..");
    const std::optional<std::string> fileName =
        commonDialogs::getFileName("*.*", {{"Text files (*.txt)", "*.txt"}, {"All files", "*.*"}}, title, {}, ".");
    directory::setCurrentDirectory(currentDirectory);
    // The "opened" line is written for every title, Save as included.
    if (fileName)
        stdio::writef("Database % opened\n", *fileName);
    return fileName;
}

void taskWindow::onFileNew(int)
{
    // menuActivated is true from a successful New or Open until Close.
    if (menuActivated) {
        notice("Close", "Close current file before open new.");
        return;
    }
    const auto fileName = fileOpen_nd("New fact database");
    if (!fileName)
        return;
    // No openDatabase call here, so nothing is read from the file; the engine starts with an empty
    // knowledge base bound to that name.
    theEngine = engine::create(data_factFile::create(*fileName));
    activateMenue(true);
}

void taskWindow::onFileOpen(int)
{
    if (menuActivated) {
        notice("Close", "Close current file before open new.");
        return;
    }
    const auto fileName = fileOpen_nd("Open fact database");
    if (!fileName)
        return;
    const auto dal = data_factFile::create(*fileName);
    // The file is read before the engine is replaced. If reading raises, the previous engine and
    // menu state stay as they were.
    dal->openDatabase();
    theEngine = engine::create(dal);
    stdio::write("Current database opened.\n");
    activateMenue(true);
}

void taskWindow::onFileMerge(int)
{
    if (!factsOverviewFormInstances.empty() || !rulesOverviewFormInstances.empty()) {
        notice("Close", "Close all forms before merging.");
        return;
    }
    const auto fileName = fileOpen_nd("Append fact database");
    if (!fileName)
        return;
    // The DAL's bound file name does not change, so a later Save writes the merged content to the
    // file that was opened.
    getDAL()->appendDatabase(*fileName);
    stdio::write("Current database appended.\n");
}

void taskWindow::onFileSave(int)
{
    if (!menuActivated) {
        notice("File", "No file open.");
        return;
    }
    getDAL()->save();
    stdio::write("Current database saved.\n");
}

void taskWindow::onFileSaveAs(int)
{
    const auto fileName = fileOpen_nd("Save fact database as");
    if (!fileName)
        return;
    // saveAs rebinds the DAL to the new name first, so later Saves go to that file.
    getDAL()->saveAs(*fileName);
    stdio::write("Current database saved.\n");
}

void taskWindow::onFileClose(int menuTag)
{
    if (!factsOverviewFormInstances.empty() || !rulesOverviewFormInstances.empty()) {
        notice("Close", "Close all forms before closing.");
        return;
    }
    const int answer = commonDialogs::messageBox("Close file", "Save before closing?", commonDialogs::iconQuestion,
                                                 commonDialogs::buttonsYesNoCancel, 0, 0);
    // Answer 3 cancels. Answer 1 saves first, and any other answer closes without saving.
    if (answer == 3)
        return;
    // A failing save raises here, and the knowledge base stays open.
    if (answer == 1)
        onFileSave(menuTag);
    // The new engine holds no DAL. The closed knowledge base is released once nothing else, such
    // as an open tagging dialog, still holds the old engine.
    theEngine = engine::create();
    activateMenue(false);
    stdio::write("Current database closed.\n");
}

} // namespace orlun
