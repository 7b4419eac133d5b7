/*
 * Builds the tagging dialog's three options inside a group box and, on OK, hands their checked
 * states to a taggingRun over the parent task window's engine. The engine is taken from the parent
 * when the dialog is built, and the options only exist once generatedInitialize has run.
 */
#include "tagging.h"

#include "checkButton.h"
#include "groupBox.h"
#include "taggingRun.h"
#include "taskWindow.h"

namespace orlun {

tagging* tagging::display(taskWindow* parent)
{
    auto* dialog = new tagging(parent);
    dialog->show();
    return dialog;
}

tagging::tagging(taskWindow* parent) : editingDialog(parent)
{
    // Must come first: it creates the check boxes that the line setting the default check below
    // uses.
    generatedInitialize();
    parentTaskWindow = parent;
    // getEngine returns a shared_ptr copy, so if the task window replaces its engine later, this
    // dialog keeps and runs the one it took here.
    theEngine = parent->getEngine();
    checkBoxClearMatches_ctl->setChecked(true);
}

void tagging::generatedInitialize()
{
    setDialogWindow("Tagging", 50, 40, 330, 160);
    addButtonRow(98);

    groupBox_ctl = new groupBox(this, "Options");
    groupBox_ctl->setPosition(28, 10);
    groupBox_ctl->setSize(220, 74);

    // Each option sits inside the group box at x 11, one below the other at y 8, 26 and 44.
    auto option = [this](const char* caption, int y) {
        auto* box = new checkButton(groupBox_ctl, caption);
        box->setPosition(11, y);
        box->setWidth(192);
        return box;
    };
    checkBoxClearMatches_ctl = option("Clear matches from previous run before tagging", 8);
    checkBoxStoreTags_ctl = option("Store tags as derived facts on object", 26);
    checkBoxClearFacts_ctl = option("Clear derived facts from object before tagging", 44);

    setDefaultButton(ok_ctl);
}

button::actionResponse tagging::onOkClick(button&)
{
    // The states go in the order clear matches, store tags, clear facts, which is not the order
    // the members are declared in.
    taggingRun(theEngine.get())
        .run({checkBoxClearMatches_ctl->getChecked(), checkBoxStoreTags_ctl->getChecked(),
              checkBoxClearFacts_ctl->getChecked()});
    return button::actionResponse::defaultAction;
}

} // namespace orlun
