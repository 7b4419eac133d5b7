#pragma once
// The message window: a form titled "Messages" inside the application window
// that the output stream writes to. It keeps the last 1000 lines, follows the
// application window's size and, once closed, leaves the stream on a null sink.
// Writing costs no widget update: the view is refreshed once when the event loop
// next runs, scrolled to the end.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formWindow.h"

class QPlainTextEdit;

namespace orlun {

class applicationWindow;
class lastLinesSink;

class messageForm : public formWindow {
    Q_OBJECT
public:
    static constexpr std::size_t maxLines = 1000;

    // Creates and shows the message window and binds the output stream to it.
    static messageForm* display(applicationWindow* parent);

    // The lines kept, oldest first, as they will be shown.
    std::vector<std::string> lines() const;
    const lastLinesSink& sink() const;
    // The text the view shows now (refreshed when the event loop runs).
    QPlainTextEdit* view() const { return view_; }

    // The message window that the output stream is bound to, if any.
    static messageForm* bound();

    // Brings the view up to date with the kept lines.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class streamSink;
    explicit messageForm(applicationWindow* parent);
    void followApplicationWindow();
    void onDestroy();

    std::shared_ptr<streamSink> sink_;
    QPlainTextEdit* view_;
    std::uint64_t shownGeneration_ = 0;
};

} // namespace orlun
