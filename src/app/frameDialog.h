#pragma once
// The modal object dialog: one object's ID and its slots, worked on as rows of
// its own. Slots are entered in the slot dialog; OK hands the ID and the slots
// to the facts overview form, which stores them.

#include <vector>

#include "entryListEditor.h"
#include "listEditingDialog.h"
#include "shared_domain.h"
#include "unset.h"

namespace orlun {

class editControl;
class factsOverviewForm;

class frameDialog : public listEditingDialog {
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

    editControl* editObject_ctl = nullptr;

private:
    explicit frameDialog(factsOverviewForm* parent);
    frameDialog(factsOverviewForm* parent, symbol objectID, const std::vector<slot>& slots);

    void generatedInitialize();
    void customControlInitialize();
    void customControlInitialize(symbol objectID, const std::vector<slot>& slots);
    button::actionResponse onOkClick(button& source) override;

    unset<factsOverviewForm*> parentFatcsOverviewForm;
    std::vector<slot> slots;
    entryListEditor<slot> rowSlot;
};

} // namespace orlun
