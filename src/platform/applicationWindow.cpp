/*
 * Builds the main window around one MDI area and sends every command through one place. Menu
 * actions and shortcuts both call sendCommand with their id, which looks up the listener
 * registered for that id and runs it under errorPresentationDialog::guard. setMenu fills
 * menuActions_, which menuEnable, isMenuEnabled and menuAction read, so those find an item only
 * after setMenu has created it. Show listeners run once, on the first show, and size listeners run
 * on every resize. The close responder may refuse a close, and a close it allows first closes
 * every inner window.
 */
#include "applicationWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusTipEvent>

#include "dialogFont.h"
#include "errorPresentationDialog.h"
#include "menuBarStyle.h"
#include "toolbar.h"

namespace orlun {

// The MDI area has this window as parent, so Qt deletes it with the window. Its scroll bars appear
// only when the inner windows need more room than is visible.
applicationWindow::applicationWindow(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this))
{
    setFont(dialogFont::get());
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
}

void applicationWindow::setText(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

std::string applicationWindow::getText() const
{
    return windowTitle().toStdString();
}

void applicationWindow::setMdiProperty(bool on)
{
    // The MDI area is always there; without the property nothing may be put into it.
    mdiArea_->setEnabled(on);
}

// Each call adds its menus after those already on the bar. An id met twice replaces the earlier
// action in menuActions_, so menuEnable then reaches only the last one, while the earlier action
// stays connected.
void applicationWindow::setMenu(const std::vector<popupMenu>& menus)
{
    QMenuBar* bar = menuBar();
    // Goes true at the first right-justified menu, so the style and the separator are added only
    // once however many menus follow.
    bool rightPart = false;
    for (const popupMenu& popup : menus) {
        if (popup.rightJustified && !rightPart) {
            // Not the corner: a maximized inner window puts its own buttons there.
            rightPart = true;
            // Owned by this window, so that it outlives the bar.
            auto* style = new menuBarStyle();
            style->setParent(this);
            bar->setStyle(style);
            bar->addSeparator();
        }
        QMenu* menu = bar->addMenu(QString::fromStdString(popup.caption));
        for (const menuEntry& entry : popup.entries) {
            // Id 0 marks a separator, so it gets no action, no command link and no entry in
            // menuActions_.
            if (entry.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromStdString(entry.caption));
            // The object name is menu followed by the id, e.g. menu7 for id 7, so the action can
            // be looked up by name.
            action->setObjectName(QStringLiteral("menu%1").arg(entry.id));
            action->setEnabled(!entry.grayed);
            const int id = entry.id;
            // Only the id is captured, so a listener added later with addMenuItemListener still
            // receives the command.
            connect(action, &QAction::triggered, this, [this, id] { sendCommand(id); });
            menuActions_[id] = action;
        }
    }
}

void applicationWindow::menuEnable(int id, bool enabled)
{
    if (QAction* action = menuAction(id))
        action->setEnabled(enabled);
}

bool applicationWindow::isMenuEnabled(int id) const
{
    const QAction* action = menuAction(id);
    return action && action->isEnabled();
}

QAction* applicationWindow::menuAction(int id) const
{
    const auto found = menuActions_.find(id);
    return found == menuActions_.end() ? nullptr : found->second;
}

// Each call adds shortcuts beside the earlier ones and removes none. Qt::WindowShortcut makes a
// key act while this window, inner windows included, is active.
void applicationWindow::setAccelerators(const std::vector<accelerator>& table)
{
    for (const accelerator& a : table) {
        auto* shortcut = new QShortcut(a.key, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setObjectName(QStringLiteral("accelerator%1").arg(a.id));
        const int id = a.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { sendCommand(id); });
    }
}

void applicationWindow::addMenuItemListener(int id, menuItemListener listener)
{
    menuItemListeners_[id] = std::move(listener);
}

// An id with no listener is ignored.
void applicationWindow::sendCommand(int id)
{
    const auto found = menuItemListeners_.find(id);
    if (found == menuItemListeners_.end())
        return;
    // The listener is copied before it runs, so it stays alive even if it replaces its own entry
    // in menuItemListeners_ during the call.
    const menuItemListener listener = found->second;
    errorPresentationDialog::guard([&] { listener(id); });
}

void applicationWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // shown_ stays true after the first show, so hiding and showing again does not rerun the show
    // listeners.
    if (shown_)
        return;
    shown_ = true;
    for (const auto& listener : showListeners_)
        errorPresentationDialog::guard(listener);
}

void applicationWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Listeners run after the base handler, so they see the new size.
    for (const auto& listener : sizeListeners_)
        errorPresentationDialog::guard(listener);
}

void applicationWindow::closeEvent(QCloseEvent* event)
{
    // With no responder the close is accepted. When guard reports false, the close is refused
    // whatever answer was set.
    closeAnswer answer = closeAnswer::acceptClose;
    if (closeResponder_ && !errorPresentationDialog::guard([&] { answer = closeResponder_(); }))
        answer = closeAnswer::denyClose;
    if (answer == closeAnswer::denyClose) {
        event->ignore();
        return;
    }
    // The forms close first, so that their destroy listeners still find this window whole.
    mdiArea_->closeAllSubWindows();
    event->accept();
}

bool applicationWindow::event(QEvent* event)
{
    // Status tip events go to toolbar::showContextText instead of the default handling, and
    // returning true ends Qt's own processing of them.
    if (event->type() == QEvent::StatusTip) {
        toolbar::showContextText(this, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

} // namespace orlun
