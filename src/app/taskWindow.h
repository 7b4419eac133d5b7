#pragma once
// The task window: the application's MDI frame with the menu, tool bar, status
// line and message window. It owns the current engine, through which the other
// windows reach the data access layer, and the state the commands share.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "applicationWindow.h"
#include "unset.h"

namespace orlun {

class data_accessLayer;
class engine;
class factsOverviewForm;
class rulesOverviewForm;

class taskWindow : public applicationWindow {
    Q_OBJECT
public:
    taskWindow();

    std::shared_ptr<engine> getEngine() const;
    std::shared_ptr<data_accessLayer> getDAL() const;
    void getHelp();
    // Each removes the first entry that is form and answers whether there was one.
    bool retractFactsOverviewForm(factsOverviewForm* form);
    bool retractRulesOverviewForm(rulesOverviewForm* form);

    void activateMenue(bool activated);

protected:
    // The command handlers, reached by menu item, accelerator or tool bar button
    // alike through the listener table of the constructor. File commands are in
    // taskWindowFileCommands.cpp, Data and Tools in taskWindowDataCommands.cpp,
    // Help in taskWindowHelpCommands.cpp.
    virtual void onFileNew(int menuTag);
    virtual void onFileOpen(int menuTag);
    virtual void onFileMerge(int menuTag);
    virtual void onFileSave(int menuTag);
    virtual void onFileSaveAs(int menuTag);
    virtual void onFileClose(int menuTag);
    virtual void onFileExit(int menuTag);
    virtual void onDataTest(int menuTag);
    virtual void onDataFacts(int menuTag);
    virtual void onDataRules(int menuTag);
    virtual void onToolsTagging(int menuTag);
    virtual void onHelpLocal(int menuTag);
    virtual void onHelpContents(int menuTag);
    virtual void onHelpAbout(int menuTag);

    std::vector<factsOverviewForm*> factsOverviewFormInstances;
    std::vector<rulesOverviewForm*> rulesOverviewFormInstances;
    std::string currentDirectory;
    bool menuActivated = false;
    unset<std::shared_ptr<engine>> theEngine;

private:
    // Asks for a file name in the parent of the current directory; nothing when cancelled.
    std::optional<std::string> fileOpen_nd(const std::string& title);
    void onShow();
    closeAnswer onClose();
    void onSizeChanged();
};

} // namespace orlun
