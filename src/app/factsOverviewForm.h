#pragma once
// The modeless form that lists the objects of the open knowledge base by object
// ID, from which objects are created and edited (in the object dialog) and
// deleted. It stores what the object dialog hands back.

#include <memory>
#include <vector>

#include "baseOverviewListBoxController.h"
#include "formWindow.h"
#include "shared_domain.h"
#include "unset.h"

namespace orlun {

class baseOverviewListBox;
class button;
class data_accessLayer;
class listBox;
class taskWindow;

class factsOverviewForm : public formWindow, public baseOverviewListBoxController {
    Q_OBJECT
public:
    // Creates and shows the form; returns at once.
    static factsOverviewForm* display(taskWindow* parent);

    // Stores the object in place of the first one with its ID and refills the list.
    void addFrameRebuild(symbol objectID, const std::vector<slot>& slots);

    void onNewClick(QWidget* source) override;
    void onEditClick(QWidget* source) override;
    void onDeleteClick(QWidget* source) override;

    button* ok_ctl = nullptr;
    button* cancel_ctl = nullptr;
    button* help_ctl = nullptr;
    baseOverviewListBox* baseOverviewListBox_ctl = nullptr;

private:
    explicit factsOverviewForm(taskWindow* parent);

    void generatedInitialize();
    void customControlInitialize();
    void addFrame(symbol objectID, const std::vector<slot>& slots);
    void addFramesListBox();
    void onDestroy();

    unset<taskWindow*> parentTaskWindow;
    unset<std::shared_ptr<data_accessLayer>> dal;
    unset<listBox*> factsListBox;
};

} // namespace orlun
