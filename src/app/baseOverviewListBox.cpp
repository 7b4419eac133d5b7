/*
 * Builds the embedded list editor: a group box holding a list box and three buttons stacked on its
 * right. Each button's click responder forwards the clicked button to the controller kept in
 * parentContainerWindow and then returns the default action. The controller constructor first runs
 * the default one, so the layout exists before the controller is set.
 */
#include "baseOverviewListBox.h"

#include "baseOverviewListBoxController.h"
#include "groupBox.h"
#include "listBox.h"

namespace orlun {

baseOverviewListBox::baseOverviewListBox()
{
    generatedInitialize();
}

// Delegates to the default constructor so the controls exist, then stores the controller that the
// click handlers call.
baseOverviewListBox::baseOverviewListBox(baseOverviewListBoxController* controller) : baseOverviewListBox()
{
    parentContainerWindow = controller;
}

void baseOverviewListBox::setGroupBoxTitle(const std::string& title)
{
    groupBox_ctl->setText(title);
}

void baseOverviewListBox::generatedInitialize()
{
    setText("BaseOverviewListBox");
    setSize(240, 120);

    groupBox_ctl = new groupBox(this, "GroupBox");
    groupBox_ctl->setPosition(8, 2);
    groupBox_ctl->setSize(224, 112);

    listbox_ctl = new listBox(groupBox_ctl);
    listbox_ctl->setPosition(7, 2);
    listbox_ctl->setSize(148, 96);
    // Anchored to the left, top and bottom edges but not the right one, so the buttons' column
    // beside it is kept clear.
    listbox_ctl->setAnchors({anchor::left, anchor::top, anchor::bottom});

    // The buttons share x 163 and are 26 units apart: New at 14, Edit at 40, Delete at 66.
    delete_ctl = new button(groupBox_ctl, "Delete");
    delete_ctl->setPosition(163, 66);
    delete_ctl->setWidth(56);
    delete_ctl->setClickResponder([this](button& source) { return onDeleteClick(source); });

    edit_ctl = new button(groupBox_ctl, "Edit");
    edit_ctl->setPosition(163, 40);
    edit_ctl->setWidth(56);
    edit_ctl->setClickResponder([this](button& source) { return onEditClick(source); });

    new_ctl = new button(groupBox_ctl, "New");
    new_ctl->setPosition(163, 14);
    new_ctl->setWidth(56);
    new_ctl->setClickResponder([this](button& source) { return onNewClick(source); });
}

button::actionResponse baseOverviewListBox::onNewClick(button& source)
{
    // get() on the unset member is reached only on a click, so a box built without a controller
    // fails at the first click and not at construction.
    parentContainerWindow.get()->onNewClick(&source);
    return button::actionResponse::defaultAction;
}

button::actionResponse baseOverviewListBox::onEditClick(button& source)
{
    parentContainerWindow.get()->onEditClick(&source);
    return button::actionResponse::defaultAction;
}

button::actionResponse baseOverviewListBox::onDeleteClick(button& source)
{
    parentContainerWindow.get()->onDeleteClick(&source);
    return button::actionResponse::defaultAction;
}

} // namespace orlun
