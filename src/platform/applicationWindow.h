#pragma once
// The application's main window: an MDI frame with a menu bar whose items are
// known by command id, accelerators, tool bars and a status line that issue the
// same command ids, and show, size and close listeners. Every command and
// listener runs through the error presentation.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QKeySequence>
#include <QMainWindow>

class QAction;
class QMdiArea;

namespace orlun {

class applicationWindow : public QMainWindow {
    Q_OBJECT
public:
    enum class closeAnswer { acceptClose, denyClose };
    using menuItemListener = std::function<void(int commandId)>;
    using closeResponder = std::function<closeAnswer()>;

    struct menuEntry {
        int id = 0; // 0: a separator
        std::string caption; // "&New\tF7": the part after TAB is the key label shown
        bool grayed = false; // stored grayed: disabled from the start
        static menuEntry separator() { return {}; }
    };
    struct popupMenu {
        std::string caption;
        std::vector<menuEntry> entries;
        bool rightJustified = false; // this menu and those after it stand at the right end of the menu bar
    };
    struct accelerator {
        QKeySequence key;
        int id;
    };

    explicit applicationWindow(QWidget* parent = nullptr);

    void setText(const std::string& title);
    std::string getText() const;
    void setMdiProperty(bool on);
    QMdiArea* mdiArea() const { return mdiArea_; }
    applicationWindow* getNativeWindow() { return this; }

    void setMenu(const std::vector<popupMenu>& menus);
    // Switches a menu item only; accelerators and tool bar buttons go on issuing the command.
    void menuEnable(int id, bool enabled);
    bool isMenuEnabled(int id) const;
    QAction* menuAction(int id) const;

    // The keys issue their command ids whatever the menu state.
    void setAccelerators(const std::vector<accelerator>& table);

    void addMenuItemListener(int id, menuItemListener listener);
    // Runs the listener of the command id, if any, presenting what it raises.
    void sendCommand(int id);

    void addShowListener(std::function<void()> listener) { showListeners_.push_back(std::move(listener)); }
    void addSizeListener(std::function<void()> listener) { sizeListeners_.push_back(std::move(listener)); }
    void setCloseResponder(closeResponder responder) { closeResponder_ = std::move(responder); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QMdiArea* mdiArea_;
    std::map<int, QAction*> menuActions_;
    std::map<int, menuItemListener> menuItemListeners_;
    std::vector<std::function<void()>> showListeners_;
    std::vector<std::function<void()>> sizeListeners_;
    closeResponder closeResponder_;
    bool shown_ = false;
};

} // namespace orlun
