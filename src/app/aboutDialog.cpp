/*
 * Builds the about box: a dialog holding the program icon, an OK button and a group of three
 * version lines. display creates the dialog over parent, shows it and returns it, and the
 * constructor lays out every control through generatedInitialize.
 */
#include "aboutDialog.h"

#include "button.h"
#include "dialogFont.h"
#include "groupBox.h"
#include "iconControl.h"
#include "programIcon.h"
#include "versionControl.h"

namespace orlun {

aboutDialog* aboutDialog::display(QWidget* parent)
{
    auto* about = new aboutDialog(parent);
    about->show();
    return about;
}

aboutDialog::aboutDialog(QWidget* parent) : dialog(parent)
{
    generatedInitialize();
}

void aboutDialog::generatedInitialize()
{
    // Window settings come first, then the child controls, which are placed in dialog units
    // relative to their own container.
    setFont(dialogFont::get());
    setText("About");
    setRect(122, 26, 322, 130);
    setDecoration({titleButton::closeButton});
    setState({70});

    auto* icon = new iconControl(this, programIcon::get());
    icon->setPosition(12, 4);

    auto* ok = button::newOk(this);
    ok->setPosition(72, 86);
    ok->setWidth(56);
    ok->setDefaultHeight(true);

    auto* group = new groupBox(this);
    group->setPosition(4, 22);
    group->setSize(192, 60);

    version1_ctl = new versionControl(group);
    version1_ctl->setPosition(4, 12);
    version1_ctl->setSize(184, 10);
    version1_ctl->setText("File Version: {FileVersionA}.{FileVersionB}.{FileVersionC}.{FileVersionD}");

    version2_ctl = new versionControl(group);
    version2_ctl->setPosition(4, 24);
    version2_ctl->setSize(184, 10);
    version2_ctl->setText("Copyright: {LegalCopyright}");

    version_ctl = new versionControl(group);
    version_ctl->setPosition(4, 0);
    version_ctl->setSize(184, 10);
    version_ctl->setText("File Description: {FileDescription}");

    setDefaultButton(ok);
}

} // namespace orlun
