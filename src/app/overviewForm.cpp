/*
 * Builds the window, button row and list control shared by the overview forms, and links the list
 * to the knowledge base of the task window. A derived form calls setFormWindow and then
 * attachKnowledgeBase from its constructor. After that the Edit and Delete handlers turn the
 * selected row's name into calls of the derived editRecord and deleteRecord, while the list is
 * filled from storedNames.
 */
#include "overviewForm.h"

#include "baseOverviewListBox.h"
#include "button.h"
#include "dialogButtons.h"
#include "dialogFont.h"
#include "listBox.h"
#include "stdioStream.h"
#include "taskWindow.h"

namespace orlun {

overviewForm::overviewForm(taskWindow* parent) : formWindow(parent) {}

void overviewForm::setFormWindow(const std::string& title, int left, int top, int right, int bottom, int buttonTop,
                                 int buttonLeft, int listX, int listY)
{
    setFont(dialogFont::get());
    setText(title);
    setRect(left, top, right, bottom);
    setDecoration({titleButton::closeButton, titleButton::maximizeButton, titleButton::minimizeButton});
    setBorder(windowBorder::sizeBorder);
    setState({18, 17});
    // The derived onDestroy runs when the window is destroyed.
    addDestroyListener([this] { onDestroy(); });

    const dialogButtons buttons = dialogButtons::create(this, buttonTop, buttonLeft);
    ok_ctl = buttons.ok;
    cancel_ctl = buttons.cancel;
    help_ctl = buttons.help;

    baseOverviewListBox_ctl = new baseOverviewListBox(this);
    baseOverviewListBox_ctl->setPosition(listX, listY);
    baseOverviewListBox_ctl->setSize(240, 120);

    setDefaultButton(ok_ctl);
}

void overviewForm::attachKnowledgeBase(taskWindow* parent, const std::string& listTitle)
{
    parentTaskWindow = parent;
    try {
        // dal and overviewListBox are set before fillListBox, because it reads names through
        // storedNames, which uses dal, and writes them into overviewListBox.
        dal = parent->getDAL();
        overviewListBox = baseOverviewListBox_ctl->getListBox();
        baseOverviewListBox_ctl->setGroupBoxTitle(listTitle);
        fillListBox();
        baseOverviewListBox_ctl->setContainer(this);
    } catch (...) {
        // Until it is put into the form, nothing else owns the list control.
        if (!baseOverviewListBox_ctl->parentWidget())
            delete baseOverviewListBox_ctl;
        // Rethrowing makes the derived form's constructor fail as well.
        throw;
    }
}

std::optional<symbol> overviewForm::selectedName() const
{
    // The first column of the selected row holds the record name. With no selection there is no
    // name, so Edit and Delete do nothing.
    const std::vector<std::string> selected = overviewListBox.get()->getSelectedColumns();
    if (selected.empty())
        return std::nullopt;
    return symbol(selected.front());
}

void overviewForm::onEditClick(QWidget*)
{
    if (const std::optional<symbol> name = selectedName())
        editRecord(*name);
}

void overviewForm::onDeleteClick(QWidget*)
{
    const std::optional<symbol> name = selectedName();
    // The row is taken out only when a record was really deleted, and only the first selected row
    // goes.
    if (!name || !deleteRecord(*name))
        return;
    listBox* list = overviewListBox.get();
    const std::vector<int> positions = list->getSelectedIndices();
    if (!positions.empty())
        list->delete_(positions.front());
}

void overviewForm::announceReplaced(symbol name)
{
    stdio::writef("Replace existing: %\n", name);
}

void overviewForm::fillListBox()
{
    // Sorted once, not row by row: a knowledge base may hold a million objects.
    overviewListBox.get()->addAll(storedNames());
}

void overviewForm::refillListBox()
{
    // Clearing first keeps rows from appearing twice after a replacement.
    overviewListBox.get()->clearAll();
    fillListBox();
}

} // namespace orlun
