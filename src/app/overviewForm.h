#pragma once
// What the facts and the rules overview forms share: a modeless form that lists
// one kind of record of the open knowledge base by name, with New, Edit and
// Delete in its list control and the OK, Cancel and Help row. The form stores
// what its editing dialog hands back in place of the first record of that name.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "baseOverviewListBoxController.h"
#include "formWindow.h"
#include "symbol.h"
#include "unset.h"

namespace orlun {

class baseOverviewListBox;
class button;
class data_accessLayer;
class listBox;
class taskWindow;

class overviewForm : public formWindow, public baseOverviewListBoxController {
    Q_OBJECT
public:
    // Opens the editing dialog on the first record with the selected name.
    void onEditClick(QWidget* source) override;
    // Removes the first record with the selected name, and its row.
    void onDeleteClick(QWidget* source) override;

    button* ok_ctl = nullptr;
    button* cancel_ctl = nullptr;
    button* help_ctl = nullptr;
    baseOverviewListBox* baseOverviewListBox_ctl = nullptr;

protected:
    explicit overviewForm(taskWindow* parent);

    // The window settings of both forms with this title and rectangle, the
    // button row at buttonTop and the list control at (listX, listY).
    void setFormWindow(const std::string& title, int left, int top, int right, int bottom, int buttonTop,
                       int buttonLeft, int listX, int listY);
    // Takes the knowledge base from the task window, titles the list control,
    // fills it and puts it into the form. A form that fails here leaves no list
    // control behind.
    void attachKnowledgeBase(taskWindow* parent, const std::string& listTitle);

    // Removes the first record named name, writing "Replace existing" when there
    // was one, stores the new one with store and fills the list again.
    template <class Store>
    void replaceRebuild(symbol name, Store store);

    // The name of every stored record, in storage order.
    virtual std::vector<std::string> storedNames() const = 0;
    // Opens the editing dialog on the first record named name, if there is one.
    virtual void editRecord(symbol name) = 0;
    // Removes the first record named name; false when there is none.
    virtual bool deleteRecord(symbol name) = 0;
    virtual void onDestroy() = 0;

    unset<taskWindow*> parentTaskWindow;
    unset<std::shared_ptr<data_accessLayer>> dal;
    unset<listBox*> overviewListBox;

private:
    void announceReplaced(symbol name);
    // One row per stored record.
    void fillListBox();
    void refillListBox();
    std::optional<symbol> selectedName() const;
};

template <class Store>
void overviewForm::replaceRebuild(symbol name, Store store)
{
    if (deleteRecord(name))
        announceReplaced(name);
    store();
    refillListBox();
}

} // namespace orlun
