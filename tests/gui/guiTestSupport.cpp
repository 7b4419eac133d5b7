/*
 * Drives modal windows for GUI tests through one polling driver that lives as long as the
 * application. Each poll looks at the active modal widget and hands it to the oldest queued
 * action. A modal that stays unanswered for ten seconds is closed and the test fails. The answer
 * helpers queue an action that copies what the window showed into a shared record, which the test
 * reads afterwards, and then presses a button, accepts or rejects. The remaining functions find
 * controls by caption, click list rows where they are drawn and pump the event loop until a
 * condition holds, reporting problems as gtest failures.
 */
#include "guiTestSupport.h"

#include <deque>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include "commonDialogs.h"
#include "errorPresentationDialog.h"
#include "listBox.h"
#include "messageForm.h"

namespace guiTest {

namespace {

// Period of the driver's timer, so a new modal is picked up within about this many milliseconds
// once the event loop runs.
constexpr int pollMs = 5;
// How long the same modal may stay active with no action queued before watchStray closes it.
constexpr int strayModalMs = 10000;

// Watches QApplication::activeModalWidget and hands each new modal window to
// the next queued action.
class modalDriver : public QObject {
public:
    static modalDriver& instance()
    {
        // Created on first use with qApp as parent, so Qt deletes it with the application. Any of
        // the public functions below therefore starts the polling.
        static modalDriver* driver = new modalDriver(qApp);
        return *driver;
    }

    // Pending answers, oldest first. Each new modal window takes one from the front, so the queue
    // order must match the order in which the windows open.
    std::deque<std::function<void(QWidget*)>> actions;

private:
    explicit modalDriver(QObject* parent) : QObject(parent)
    {
        // Polling runs from the application's event loop, including the nested loop of a modal's
        // exec, which is why a modal opened by the code under test is still seen.
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(pollMs);
    }

    // Entries whose widget has been destroyed are dropped first. A new window at a reused address
    // is therefore never taken for an old one, and the list stays short.
    bool handled(QWidget* w)
    {
        std::erase_if(handled_, [](const QPointer<QWidget>& p) { return p.isNull(); });
        for (const auto& p : handled_)
            if (p == w)
                return true;
        return false;
    }

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // No modal, a hidden one or one already handled resets the stray watch, so the clock
        // starts over for the next unanswered window.
        if (!modal || !modal->isVisible() || handled(modal)) {
            stray_ = nullptr;
            return;
        }
        // With nothing queued, the window goes to the stray watch and is not marked handled, so an
        // action queued slightly later still gets it.
        if (actions.empty()) {
            watchStray(modal);
            return;
        }
        stray_ = nullptr;
        // Marked before the action runs, because polls keep coming while the action runs and must
        // not give the same window to the next action.
        handled_.emplace_back(modal);
        auto action = std::move(actions.front());
        actions.pop_front();
        // Lets the deferred call skip the action when the window is destroyed before the
        // zero-delay timer fires.
        QPointer<QWidget> target(modal);
        // From a timer of its own, so that polling goes on while the action runs.
        QTimer::singleShot(0, this, [action = std::move(action), target] {
            if (target)
                action(target);
        });
    }

    // On first sight of a modal it starts the clock. On a later poll of the same modal, once
    // strayModalMs has passed, it records a failure and marks the window handled so it is closed
    // only once. It then rejects the window if it is a dialog and closes it otherwise.
    void watchStray(QWidget* modal)
    {
        if (stray_ != modal) {
            stray_ = modal;
            strayClock_.start();
            return;
        }
        if (strayClock_.elapsed() < strayModalMs)
            return;
        ADD_FAILURE() << "A modal window nobody answered was closed: " << modal->windowTitle().toStdString();
        handled_.emplace_back(modal);
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    }

    QTimer timer_;
    // Windows already answered or closed as strays. QPointer turns null when its window is
    // destroyed, which handled() relies on for pruning.
    std::vector<QPointer<QWidget>> handled_;
    // The unanswered modal being timed. It is reset to null whenever the active modal is absent,
    // handled or answered.
    QPointer<QWidget> stray_;
    QElapsedTimer strayClock_;
};

std::string plain(const QString& text)
{
    return text.toStdString();
}

// What a label of the box, by Qt's name for it, displays; empty where it has none.
std::string shownBy(QMessageBox* box, const char* labelName)
{
    // Searched by object name among all descendants. A missing label gives an empty string, and
    // the caller decides whether that is an error.
    auto* label = box->findChild<QLabel*>(QLatin1String(labelName));
    return label ? displayedText(label) : std::string();
}

// Buttons are listed by the value of commonDialogs' position property, not by Qt's layout order.
// For example, No at 3, Yes at 1 and Cancel at 2 are recorded as Yes, Cancel, No. A button without
// the property reads as 0 and comes first.
void recordBox(QMessageBox* box, messageBoxRecord& record)
{
    record.shown = true;
    record.title = plain(box->windowTitle());
    record.text = plain(box->text());
    record.informativeText = plain(box->informativeText());
    record.shownText = shownBy(box, "qt_msgbox_label");
    // Only a box with non-empty text must show it; an empty text with no label passes.
    if (record.shownText.empty() && !record.text.empty())
        ADD_FAILURE() << "The message box \"" << record.title << "\" has no label that shows its text";
    record.shownInformativeText = shownBy(box, "qt_msgbox_informativelabel");
    record.icon = box->icon();
    std::vector<std::pair<int, std::string>> ordered;
    for (QAbstractButton* b : box->buttons())
        ordered.emplace_back(b->property(orlun::commonDialogs::positionProperty).toInt(), plain(b->text()));
    // Pairs sort by position and then by caption, so buttons sharing a position come out in
    // caption order.
    std::sort(ordered.begin(), ordered.end());
    for (auto& [position, caption] : ordered)
        record.buttons.push_back(caption);
}

// Takes a copy, so the caller's string is untouched. Every ampersand is removed, so "&&" loses
// both characters.
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

void onNextModal(std::function<void(QWidget*)> action)
{
    modalDriver::instance().actions.push_back(std::move(action));
}

int pendingModalActions()
{
    return static_cast<int>(modalDriver::instance().actions.size());
}

void clearModalActions()
{
    modalDriver::instance().actions.clear();
}

// Only constructs the driver so its timer starts, for tests that queue nothing but still want
// stray windows closed.
void startModalWatchdog()
{
    modalDriver::instance();
}

// The record stays unset, with shown false, until the box appears; the lambda's shared copy keeps
// it alive. A window that is not a message box fails the test and, if it is a dialog, is rejected
// without being recorded.
std::shared_ptr<messageBoxRecord> answerNextMessageBox(int position)
{
    auto record = std::make_shared<messageBoxRecord>();
    onNextModal([record, position](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "Expected a message box, got " << modal->metaObject()->className() << " \""
                          << plain(modal->windowTitle()) << "\"";
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        recordBox(box, *record);
        // The button is picked by its position property. When no button has it, the record is
        // still filled, the test fails and the box is rejected.
        for (QAbstractButton* b : box->buttons())
            if (b->property(orlun::commonDialogs::positionProperty).toInt() == position) {
                b->click();
                return;
            }
        ADD_FAILURE() << "The message box \"" << record->title << "\" has no button " << position;
        box->reject();
    });
    return record;
}

std::shared_ptr<messageBoxRecord> dismissNextError()
{
    auto record = std::make_shared<messageBoxRecord>();
    onNextModal([record](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Both the type and the object name from errorPresentationDialog must match, so any other
        // message box counts as the wrong window.
        if (!box || box->objectName() != QLatin1String(orlun::errorPresentationDialog::dialogName)) {
            ADD_FAILURE() << "Expected the error dialog, got \"" << plain(modal->windowTitle()) << "\"";
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        recordBox(box, *record);
        box->accept();
    });
    return record;
}

// The title, directory and filters are recorded in both cases. When a name is given, it goes into
// the child named fileNameEdit and accept is invoked by name through the meta-object system. A
// dialog without that child fails the test and is rejected.
std::shared_ptr<fileDialogRecord> answerNextFileDialog(std::optional<std::string> fileName)
{
    auto record = std::make_shared<fileDialogRecord>();
    onNextModal([record, fileName](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "Expected a file dialog, got \"" << plain(modal->windowTitle()) << "\"";
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        record->shown = true;
        record->title = plain(dialog->windowTitle());
        record->directory = plain(dialog->directory().absolutePath());
        for (const QString& f : dialog->nameFilters())
            record->filters.push_back(plain(f));
        if (!fileName) {
            dialog->reject();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            ADD_FAILURE() << "The file dialog has no file name field";
            dialog->reject();
            return;
        }
        edit->setText(QString::fromStdString(*fileName));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    return record;
}

std::string displayedText(QLabel* label)
{
    // The document Qt lays the text out in, which a label has once its text
    // may be selected; filled in by the first layout.
    const Qt::TextInteractionFlags flags = label->textInteractionFlags();
    label->setTextInteractionFlags(flags | Qt::TextSelectableByMouse);
    // Asking for the size hint makes the label lay out its text, so the document exists before the
    // search below.
    label->sizeHint();
    const auto* laidOut = label->findChild<QTextDocument*>();
    std::string shown = laidOut ? plain(laidOut->toPlainText()) : std::string();
    // The caller's flags are restored before any failure is reported, leaving the label as it was.
    label->setTextInteractionFlags(flags);
    if (!laidOut)
        ADD_FAILURE() << "The label \"" << plain(label->text()) << "\" has no laid out text";
    return shown;
}

// Searches all descendants in findChildren order and returns the first match. Widgets that are not
// buttons, labels or group boxes are skipped. Ampersands are removed on both sides, so "&OK"
// matches a button captioned "OK" and the reverse.
QWidget* findByText(QWidget* root, const QString& text)
{
    if (!root)
        return nullptr;
    const QString wanted = withoutMnemonic(text);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QString caption;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            caption = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            caption = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            caption = g->title();
        else
            continue;
        if (withoutMnemonic(caption) == wanted)
            return w;
    }
    return nullptr;
}

void clickButton(QWidget* root, const char* caption)
{
    auto* button = findByText<QAbstractButton>(root, caption);
    // A failed ASSERT returns from this function only, so the caller goes on unless it checks for
    // fatal failures.
    ASSERT_NE(button, nullptr) << caption;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The queued action captures a local flag by reference. clearModalActions therefore removes it
// after the 30 ms wait when no window took it.
void clickOpensNothing(QWidget* root, const char* caption)
{
    bool opened = false;
    onNextModal([&](QWidget* modal) {
        opened = true;
        qobject_cast<QDialog*>(modal)->reject();
    });
    clickButton(root, caption);
    QTest::qWait(30);
    EXPECT_FALSE(opened) << caption << " opened a window";
    clearModalActions();
}

std::vector<std::string> rowsOf(const orlun::listBox* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->getCount(); ++i)
        rows.push_back(list->getAt(i));
    return rows;
}

void clickRow(orlun::listBox* list, const std::string& text, int occurrence)
{
    for (int i = 0; i < list->getCount(); ++i) {
        // occurrence counts down on each matching row. With occurrence 1, the first match is
        // skipped, occurrence drops to 0, and the second match is clicked.
        if (list->getAt(i) != text || occurrence-- > 0)
            continue;
        // Clicked at the centre of the row's drawn rectangle on the viewport, as a user would, and
        // the selection must then be exactly that text.
        const QRect place = list->visualRect(list->model()->index(i, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        ASSERT_EQ(list->getSelectedItems(), std::vector<std::string>{text});
        return;
    }
    FAIL() << "no row \"" << text << "\"";
}

void clickRow(orlun::listBox* list, int position)
{
    // Stops with a fatal failure when position is at or past the row count.
    ASSERT_LT(position, list->getCount());
    const QRect place = list->visualRect(list->model()->index(position, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    ASSERT_EQ(list->getSelectedIndices(), std::vector<int>{position});
}

std::vector<std::string> messageLines()
{
    // Empty when no message form is bound.
    if (orlun::messageForm* form = orlun::messageForm::bound())
        return form->lines();
    return {};
}

// The condition is checked before each wait, so one that already holds returns at once. A
// condition that never holds, as in settle, just runs events for timeoutMs and returns false.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    return true;
}

} // namespace guiTest
