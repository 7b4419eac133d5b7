/*
 * Builds the task window frame, routes every menu command to its handler through one table, writes
 * the executable's name and version details when shown, and asks before closing. It tracks the
 * open facts and rules overview forms in two lists, which the forms leave through the retract
 * methods. activateMenue keeps the enabled menu items and the menuActivated flag in step with
 * whether a knowledge base is open. The engine is held in theEngine, and getDAL reaches the data
 * access layer through it.
 */
#include "taskWindow.h"

#include <algorithm>

#include "commonDialogs.h"
#include "engine.h"
#include "fileVersion.h"
#include "mainExe.h"
#include "messageForm.h"
#include "programIcon.h"
#include "projectMenu.h"
#include "projectToolbar.h"
#include "statusLine.h"
#include "stdioStream.h"
#include "toolbar.h"

namespace orlun {

taskWindow::taskWindow()
{
    setText("orlun");
    setWindowIcon(programIcon::get());
    resize(1000, 720);
    projectToolbar::create(getNativeWindow());
    statusLine::create(getNativeWindow());
    setMdiProperty(true);
    setMenu(projectMenu::menuBar());
    setAccelerators(projectMenu::accelerators());
    addShowListener([this] { onShow(); });
    // Each resize re-lays the tool bars of the native window.
    addSizeListener([this] { onSizeChanged(); });
    setCloseResponder([this] { return onClose(); });

    using handler = void (taskWindow::*)(int);
    // Each row binds a projectMenu command id to a handler. The lambda below captures the member
    // pointer by value, because this array is local and is gone once the constructor returns.
    const std::pair<int, handler> listeners[] = {
        {projectMenu::helpAbout, &taskWindow::onHelpAbout},
        {projectMenu::fileExit, &taskWindow::onFileExit},
        {projectMenu::dataRules, &taskWindow::onDataRules},
        {projectMenu::fileOpen, &taskWindow::onFileOpen},
        {projectMenu::dataFacts, &taskWindow::onDataFacts},
        {projectMenu::dataTest, &taskWindow::onDataTest},
        {projectMenu::toolsTagging, &taskWindow::onToolsTagging},
        {projectMenu::fileSave, &taskWindow::onFileSave},
        {projectMenu::fileSaveAs, &taskWindow::onFileSaveAs},
        {projectMenu::fileNew, &taskWindow::onFileNew},
        {projectMenu::fileClose, &taskWindow::onFileClose},
        {projectMenu::fileMerge, &taskWindow::onFileMerge},
        {projectMenu::helpLocal, &taskWindow::onHelpLocal},
        {projectMenu::helpContents, &taskWindow::onHelpContents},
    };
    for (const auto& [id, h] : listeners)
        addMenuItemListener(id, [this, h](int commandId) { (this->*h)(commandId); });
}

void taskWindow::onShow()
{
    // The window starts in the no-file state: of the items activateMenue switches, only New, Open
    // and Exit stay enabled.
    activateMenue(false);
    messageForm::display(this);
    const std::string fileName = mainExe::getFileName();
    stdio::writef("File Name: %\n", fileName);
    const fileVersion::versionInfo block = fileVersion::getVersionInfo(fileName);
    // A key missing from the version block yields an empty string, so all three lines are printed
    // even when the block lacks them.
    auto field = [&](const char* key) {
        const auto found = block.find(key);
        return found == block.end() ? std::string() : found->second;
    };
    stdio::writef("File Description: %\n", field("FileDescription"));
    stdio::writef("File Version: %\n", field("FileVersion"));
    stdio::writef("Copyright: %\n", field("LegalCopyright"));
}

applicationWindow::closeAnswer taskWindow::onClose()
{
    const int answer = commonDialogs::messageBox(
        "Exit", "Any unsaved changes will be lost.\nAre you sure you want to exit?", commonDialogs::iconQuestion,
        commonDialogs::buttonsYesNo, 1, 0);
    // Only an answer of 1 accepts the close; every other value denies it.
    return answer == 1 ? closeAnswer::acceptClose : closeAnswer::denyClose;
}

void taskWindow::onFileExit(int)
{
    close();
}

void taskWindow::onSizeChanged()
{
    toolbar::resize(getNativeWindow());
}

std::shared_ptr<engine> taskWindow::getEngine() const
{
    return theEngine.get();
}

std::shared_ptr<data_accessLayer> taskWindow::getDAL() const
{
    // Goes through the current engine, so after File Close this is the engine from
    // engine::create(), which holds no DAL.
    return theEngine.get()->getDAL();
}

namespace {

// Shared by both retract methods. Only the first equal pointer is erased, and the order of the
// remaining forms is kept.
template <class Form>
bool retract(std::vector<Form*>& instances, Form* form)
{
    const auto found = std::find(instances.begin(), instances.end(), form);
    if (found == instances.end())
        return false;
    instances.erase(found);
    return true;
}

} // namespace

bool taskWindow::retractFactsOverviewForm(factsOverviewForm* form)
{
    return retract(factsOverviewFormInstances, form);
}

bool taskWindow::retractRulesOverviewForm(rulesOverviewForm* form)
{
    return retract(rulesOverviewFormInstances, form);
}

// activated gives the file-open state: Facts, Rules, Tagging, Merge, Save, Save as and Close
// follow the flag, while New, Open and Exit take its opposite. The File commands test
// menuActivated to refuse New and Open and to allow Save.
void taskWindow::activateMenue(bool activated)
{
    menuActivated = activated;
    menuEnable(projectMenu::dataFacts, activated);
    menuEnable(projectMenu::dataRules, activated);
    menuEnable(projectMenu::toolsTagging, activated);
    menuEnable(projectMenu::fileNew, !activated);
    menuEnable(projectMenu::fileOpen, !activated);
    menuEnable(projectMenu::fileMerge, activated);
    menuEnable(projectMenu::fileSave, activated);
    menuEnable(projectMenu::fileSaveAs, activated);
    menuEnable(projectMenu::fileClose, activated);
    menuEnable(projectMenu::fileExit, !activated);
}

} // namespace orlun
