#pragma once
// The command ids of the task window and the two tables that carry them: the
// menu bar (resource 10009) and the accelerator keys (table 9001). The tool bar
// issues the same ids (projectToolbar).

#include <vector>

#include "applicationWindow.h"

namespace orlun {

class projectMenu {
public:
    static constexpr int menuResource = 10009;
    static constexpr int acceleratorTable = 9001;

    static constexpr int fileNew = 10011;
    static constexpr int fileOpen = 10012;
    static constexpr int fileMerge = 10013;
    static constexpr int fileSave = 10014;
    static constexpr int fileSaveAs = 10015;
    static constexpr int fileClose = 10016;
    static constexpr int fileExit = 10017;
    static constexpr int editUndo = 10019;
    static constexpr int editRedo = 10020;
    static constexpr int editCut = 10021;
    static constexpr int editCopy = 10022;
    static constexpr int editPaste = 10023;
    static constexpr int editDelete = 10024;
    static constexpr int dataTest = 10026;
    static constexpr int dataFacts = 10027;
    static constexpr int dataRules = 10028;
    static constexpr int toolsTagging = 10030;
    static constexpr int helpContents = 10032;
    static constexpr int helpLocal = 10033;
    static constexpr int helpAbout = 10034;

    static std::vector<applicationWindow::popupMenu> menuBar();
    static std::vector<applicationWindow::accelerator> accelerators();
};

} // namespace orlun
