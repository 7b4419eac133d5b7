/*
 * Builds the fact editor: a group box with Name and Value labels and their edit fields. getFact
 * turns the two fields' current text into a fact's name and value symbols, and setFact writes them
 * back, so the fields are read only when asked for.
 */
#include "factControl.h"

#include "editControl.h"
#include "groupBox.h"
#include "textControl.h"

namespace orlun {

factControl::factControl()
{
    generatedInitialize();
}

// Runs the default constructor first so the fields exist, then puts the control into parent.
factControl::factControl(containerWindow* parent) : factControl()
{
    setContainer(parent);
}

fact factControl::getFact() const
{
    return fact(symbol(editName_ctl->getText()), symbol(editValue_ctl->getText()));
}

void factControl::setFact(const fact& f)
{
    editName_ctl->setText(f.name().str());
    editValue_ctl->setText(f.value().str());
}

void factControl::setGroupBoxTitle(const std::string& title)
{
    groupBox_ctl->setText(title);
}

void factControl::generatedInitialize()
{
    setText("FactControl");
    setSize(219, 74);

    groupBox_ctl = new groupBox(this, "GroupBox");
    groupBox_ctl->setPosition(20, 8);
    groupBox_ctl->setSize(188, 50);

    // Labels are at x 15 and fields at x 75 and 100 units wide, on rows y 4 and 24.
    staticText_ctl = new textControl(groupBox_ctl, "Name:");
    staticText_ctl->setPosition(15, 4);

    staticText1_ctl = new textControl(groupBox_ctl, "Value:");
    staticText1_ctl->setPosition(15, 24);

    editName_ctl = new editControl(groupBox_ctl, "Name");
    editName_ctl->setPosition(75, 4);
    editName_ctl->setWidth(100);

    editValue_ctl = new editControl(groupBox_ctl, "Value");
    editValue_ctl->setPosition(75, 24);
    editValue_ctl->setWidth(100);
}

} // namespace orlun
