#pragma once
// Helpers for driving the real windows in tests: answering message boxes, file
// dialogs and other modal windows as they open, finding and clicking controls by
// their text, the rows of a list box, reading the message window.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

class QLabel;
class QWidget;

namespace orlun {
class listBox;
}

namespace guiTest {

// Runs action on the next modal window that opens and was not handled before.
// Actions queued together run in order, one per modal window; each runs from
// the event loop, so it may open further modal windows itself.
void onNextModal(std::function<void(QWidget* modal)> action);
int pendingModalActions();
void clearModalActions();

// Closes, with a test failure, a modal window that nobody answers for a while.
void startModalWatchdog();

struct messageBoxRecord {
    bool shown = false;
    std::string title;
    std::string text;
    std::string informativeText;
    // What the box's labels display of text and informativeText.
    std::string shownText;
    std::string shownInformativeText;
    int icon = 0; // QMessageBox::Icon
    std::vector<std::string> buttons; // captions in position order
};

// Presses the button at position (1 to 3) of the next message box.
std::shared_ptr<messageBoxRecord> answerNextMessageBox(int position);
// Presses OK on the next error dialog.
std::shared_ptr<messageBoxRecord> dismissNextError();

struct fileDialogRecord {
    bool shown = false;
    std::string title;
    std::string directory;
    std::vector<std::string> filters;
};

// Types fileName into the next file dialog and accepts it, or cancels it when
// fileName is empty.
std::shared_ptr<fileDialogRecord> answerNextFileDialog(std::optional<std::string> fileName);

// The text that label displays, as a user selecting all of it copies it:
// its markup applied where Qt takes the text for rich text.
std::string displayedText(QLabel* label);

// The first widget under root whose caption or text is text ("&" ignored):
// buttons, check and radio buttons, labels, group boxes.
QWidget* findByText(QWidget* root, const QString& text);
template <class T>
T* findByText(QWidget* root, const QString& text)
{
    return dynamic_cast<T*>(findByText(root, text));
}

// Clicks the button under root whose caption is caption ("&" ignored); fails when there is none.
void clickButton(QWidget* root, const char* caption);
// Clicks the button and checks that it opens no modal window.
void clickOpensNothing(QWidget* root, const char* caption);

// The texts of the list box's rows, top to bottom.
std::vector<std::string> rowsOf(const orlun::listBox* list);
// Clicks the occurrence-th row (from the top) whose text is text, as the user
// selects it; fails when there is none.
void clickRow(orlun::listBox* list, const std::string& text, int occurrence = 0);
// Clicks the row at position, as the user selects it.
void clickRow(orlun::listBox* list, int position);

// The lines of the message window the output stream is bound to.
std::vector<std::string> messageLines();

// Runs the event loop until condition holds or timeoutMs has passed.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace guiTest
