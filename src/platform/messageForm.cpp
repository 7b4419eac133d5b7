/*
 * The form owns a streamSink that the output stream writes into. The sink keeps the lines in a
 * lastLinesSink and queues at most one refresh through the event loop. refresh compares the lines'
 * generation with the last one shown, so it skips unneeded redraws. An event filter on the MDI
 * viewport keeps the form docked along the bottom, and on destruction the stream moves to a
 * nullSink if it still points here.
 */
#include "messageForm.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>

#include "applicationWindow.h"
#include "lastLinesSink.h"
#include "stdioStream.h"

namespace orlun {

// Keeps the lines and asks the window for one refresh per batch of writes.
class messageForm::streamSink final : public outputSink {
public:
    explicit streamSink(messageForm* view) : view_(view) {}

    void put(std::string_view format, std::span<const logValue> values) override
    {
        lines_.put(format, values);
        // A refresh already queued will pick up these lines; with no form left, the lines are only
        // kept.
        if (refreshPending_ || !view_)
            return;
        refreshPending_ = true;
        // Queued, so it runs when the event loop next runs. The lambda holds a copy of the
        // QPointer, so a form destroyed in the meantime is skipped.
        QMetaObject::invokeMethod(view_.data(), [view = view_] { if (view) view->refresh(); }, Qt::QueuedConnection);
    }

    lastLinesSink lines_{maxLines};
    // Becomes null when the form is destroyed, and onDestroy also clears it.
    QPointer<messageForm> view_;
    bool refreshPending_ = false;
};

messageForm::messageForm(applicationWindow* parent)
    : formWindow(parent), sink_(std::make_shared<streamSink>(this)), view_(new QPlainTextEdit(this))
{
    setText("Messages");
    setDecoration({titleButton::closeButton, titleButton::maximizeButton, titleButton::minimizeButton});
    setBorder(windowBorder::sizeBorder);
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFrameShape(QFrame::NoFrame);
    addDestroyListener([this] { onDestroy(); });
    if (parent)
        parent->mdiArea()->viewport()->installEventFilter(this);
}

messageForm* messageForm::display(applicationWindow* parent)
{
    auto* form = new messageForm(parent);
    // The stream writes into this form's sink from now on.
    stdio::setSink(form->sink_);
    form->show();
    // Docks the form once now; later resizes of the viewport repeat it.
    form->followApplicationWindow();
    return form;
}

std::vector<std::string> messageForm::lines() const
{
    return sink_->lines_.lines();
}

const lastLinesSink& messageForm::sink() const
{
    return sink_->lines_;
}

messageForm* messageForm::bound()
{
    // Null when the stream is bound to another kind of sink, such as a nullSink.
    auto* current = dynamic_cast<streamSink*>(stdio::sink().get());
    return current ? current->view_.data() : nullptr;
}

void messageForm::refresh()
{
    // Cleared first, so writes made after this point queue a new refresh.
    sink_->refreshPending_ = false;
    // The same generation means nothing has been written since the last refresh.
    if (sink_->lines_.generation() == shownGeneration_)
        return;
    shownGeneration_ = sink_->lines_.generation();
    std::string text = sink_->lines_.text();
    // The trailing newline is dropped so the view shows no empty last line.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    view_->setPlainText(QString::fromStdString(text));
    // Scrolls to the newest line once the text is set.
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

void messageForm::followApplicationWindow()
{
    applicationWindow* app = getApplicationWindow();
    if (!app || !subWindow())
        return;
    // The lower part of the MDI area, across its whole width.
    const QRect area = app->mdiArea()->viewport()->rect();
    // Two fifths of the area's height, but at least 80 pixels. An area 600 high gives height 240
    // at y 360; an area 50 high gives height 50 at y 0.
    const int height = std::max(area.height() * 2 / 5, 80);
    subWindow()->setGeometry(0, std::max(0, area.height() - height), area.width(), std::min(height, area.height()));
}

bool messageForm::eventFilter(QObject* watched, QEvent* event)
{
    // Reacts only to resizes of this application window's MDI viewport.
    if (event->type() == QEvent::Resize && getApplicationWindow() && watched == getApplicationWindow()->mdiArea()->viewport())
        followApplicationWindow();
    return formWindow::eventFilter(watched, event);
}

void messageForm::resizeEvent(QResizeEvent* event)
{
    formWindow::resizeEvent(event);
    // The text view fills the whole form.
    view_->setGeometry(rect());
}

void messageForm::onDestroy()
{
    // Replaced only while the stream still points at this form's sink, so a sink bound later is
    // left alone.
    if (stdio::sink() == sink_)
        stdio::setSink(std::make_shared<nullSink>());
    // Stops later writes from queuing refreshes, because the sink can outlive the form while the
    // stream still holds it.
    sink_->view_ = nullptr;
}

} // namespace orlun
