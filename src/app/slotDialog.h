#pragma once
// The modal dialog in which one slot is entered or changed: its fact, its
// certainty factor and whether it is derived. OK hands the slot to the object
// dialog that opened it.

#include "button.h"
#include "dialog.h"
#include "shared_domain.h"
#include "unset.h"

namespace orlun {

class checkButton;
class factControl;
class frameDialog;
class realControl;

class slotDialog : public dialog {
    Q_OBJECT
public:
    // Each shows the dialog modally over parent and returns once it has closed.
    static slotDialog* display(frameDialog* parent);
    static slotDialog* display(frameDialog* parent, const slot& s);

    button* ok_ctl = nullptr;
    button* cancel_ctl = nullptr;
    button* help_ctl = nullptr;
    factControl* factControl_ctl = nullptr;
    realControl* realControlCertaintyFactor_ctl = nullptr;
    checkButton* checkBoxDerived_ctl = nullptr;

private:
    explicit slotDialog(frameDialog* parent);
    slotDialog(frameDialog* parent, const slot& s);

    void generatedInitialize();
    void customControlInitialize();
    void customControlInitialize(const slot& s);
    button::actionResponse onOkClick(button& source);

    unset<frameDialog*> parentFrameDialog;
};

} // namespace orlun
