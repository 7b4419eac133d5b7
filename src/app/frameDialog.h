#pragma once
// The modal object dialog: one object's ID and its slots, worked on as rows of
// its own. Slots are entered in the slot dialog; OK hands the ID and the slots
// to the facts overview form, which stores them.

#include <vector>

#include "baseOverviewListBoxController.h"
#include "button.h"
#include "dialog.h"
#include "rowStore.h"
#include "shared_domain.h"
#include "unset.h"

namespace orlun {

class baseOverviewListBox;
class editControl;
class factsOverviewForm;
class listBox;

class frameDialog : public dialog, public baseOverviewListBoxController {
    Q_OBJECT
public:
    // Each shows the dialog modally over parent and returns once it has closed.
    static frameDialog* display(factsOverviewForm* parent);
    static frameDialog* display(factsOverviewForm* parent, symbol objectID, const std::vector<slot>& slots);

    void onNewClick(QWidget* source) override;
    void onEditClick(QWidget* source) override;
    void onDeleteClick(QWidget* source) override;
    // Adds s as a row, in place of the row with the same name and value, and refills the list.
    void addSlotRebuild(const slot& s);

    button* ok_ctl = nullptr;
    button* cancel_ctl = nullptr;
    button* help_ctl = nullptr;
    editControl* editObject_ctl = nullptr;
    baseOverviewListBox* baseOverviewListBox_ctl = nullptr;

private:
    explicit frameDialog(factsOverviewForm* parent);
    frameDialog(factsOverviewForm* parent, symbol objectID, const std::vector<slot>& slots);

    void addSlot(const slot& s);
    void addSlotListBox(const slot& s);
    void generatedInitialize();
    void customControlInitialize();
    void customControlInitialize(symbol objectID, const std::vector<slot>& slots);
    button::actionResponse onOkClick(button& source);

    unset<factsOverviewForm*> parentFatcsOverviewForm;
    unset<listBox*> slotsListBox;
    std::vector<slot> slots;
    rowStore<slot> rowSlot;
};

} // namespace orlun
