#pragma once
// The list editor every overview form and list dialog embeds: a captioned group
// with a sorted list box and the buttons New, Edit and Delete, whose clicks go
// to the owner. The owner fills and reads the list box itself.

#include <string>

#include "button.h"
#include "unset.h"
#include "userControlSupport.h"

namespace orlun {

class baseOverviewListBoxController;
class groupBox;
class listBox;

class baseOverviewListBox : public userControlSupport {
    Q_OBJECT
public:
    // Without a controller a click raises the error of an unset member.
    baseOverviewListBox();
    explicit baseOverviewListBox(baseOverviewListBoxController* controller);

    listBox* getListBox() const { return listbox_ctl; }
    baseOverviewListBoxController* getParentContainerWindow() const { return parentContainerWindow.get(); }
    void setGroupBoxTitle(const std::string& title);

    groupBox* groupBox_ctl = nullptr;
    listBox* listbox_ctl = nullptr;
    button* delete_ctl = nullptr;
    button* edit_ctl = nullptr;
    button* new_ctl = nullptr;

private:
    void generatedInitialize();
    button::actionResponse onNewClick(button& source);
    button::actionResponse onEditClick(button& source);
    button::actionResponse onDeleteClick(button& source);

    unset<baseOverviewListBoxController*> parentContainerWindow;
};

} // namespace orlun
