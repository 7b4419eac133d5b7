/*
 * Builds the task window's menu bar and its keyboard accelerators from the command ids in
 * projectMenu, so a menu entry and its key issue the same id.
 */
#include "projectMenu.h"

namespace orlun {

std::vector<applicationWindow::popupMenu> projectMenu::menuBar()
{
    using entry = applicationWindow::menuEntry;
    // Every Edit entry and Help Contents are added grayed; the rest start enabled.
    constexpr bool grayed = true;
    return {
        {"&File",
         {{fileNew, "&New\tF7"},
          {fileOpen, "&Open\tF8"},
          {fileMerge, "&Merge"},
          {fileSave, "&Save\tF2"},
          {fileSaveAs, "Save &as.."},
          {fileClose, "&Close"},
          entry::separator(),
          {fileExit, "E&xit"}}},
        {"&Edit",
         {{editUndo, "&Undo\tAlt+BkSp", grayed},
          {editRedo, "&Redo\tAlt+Shift+BkSp", grayed},
          entry::separator(),
          {editCut, "Cu&t\tCtrl+X", grayed},
          {editCopy, "&Copy\tCtrl+C", grayed},
          {editPaste, "&Paste\tCtrl+V", grayed},
          {editDelete, "&Delete", grayed}}},
        {"&Data", {{dataTest, "Test"}, {dataFacts, "&Facts"}, {dataRules, "&Rules"}}},
        {"&Tools", {{toolsTagging, "&Tagging"}}},
        {"&Help",
         {{helpContents, "&Contents\tCtrl-F1", grayed}, {helpLocal, "&Local\tF1"}, entry::separator(),
          {helpAbout, "&About"}},
         true},
    };
}

std::vector<applicationWindow::accelerator> projectMenu::accelerators()
{
    // One key per id. File Merge, Save as, Close and Exit, Edit Delete, the Data and Tools entries
    // and Help About have none, and F1 and Ctrl+F1 go to two different help ids.
    return {
        {QKeySequence(Qt::Key_F7), fileNew},
        {QKeySequence(Qt::Key_F8), fileOpen},
        {QKeySequence(Qt::Key_F2), fileSave},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), editUndo},
        {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Backspace), editRedo},
        {QKeySequence(Qt::CTRL | Qt::Key_X), editCut},
        {QKeySequence(Qt::CTRL | Qt::Key_C), editCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_V), editPaste},
        {QKeySequence(Qt::CTRL | Qt::Key_F1), helpContents},
        {QKeySequence(Qt::Key_F1), helpLocal},
    };
}

} // namespace orlun
