#pragma once
// The modal dialog in which one slot is entered or changed: its fact, its
// certainty factor and whether it is derived. OK hands the slot to the object
// dialog that opened it.

#include "factEntryDialog.h"
#include "shared_domain.h"
#include "unset.h"

namespace orlun {

class checkButton;
class frameDialog;

class slotDialog : public factEntryDialog {
    Q_OBJECT
public:
    // Each shows the dialog modally over parent and returns once it has closed.
    static slotDialog* display(frameDialog* parent);
    static slotDialog* display(frameDialog* parent, const slot& s);

    realControl* realControlCertaintyFactor_ctl = nullptr;
    checkButton* checkBoxDerived_ctl = nullptr;

private:
    explicit slotDialog(frameDialog* parent);
    slotDialog(frameDialog* parent, const slot& s);

    void generatedInitialize();
    void customControlInitialize();
    void customControlInitialize(const slot& s);
    button::actionResponse onOkClick(button& source) override;

    unset<frameDialog*> parentFrameDialog;
};

} // namespace orlun
