/*
 * Runs callbacks inside a catch-all and shows what escapes them in an application-modal critical
 * message box. Each presentation is recorded in a static that tests can read or clear. Errors of
 * the program's own type also show the class and operation that raised them.
 */
#include "errorPresentationDialog.h"

#include <exception>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "error.h"

namespace orlun {

namespace {

std::optional<errorPresentationDialog::presentation>& last()
{
    static std::optional<errorPresentationDialog::presentation> shown;
    return shown;
}

} // namespace

bool errorPresentationDialog::guard(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const orlun::error& e) {
        present(e.userMessage(), e.className(), e.operation());
    } catch (const std::exception& e) {
        present(e.what());
    } catch (...) {
        present("An unknown error occurred.");
    }
    // Reached only after a catch, so false means the handler threw and its error was shown.
    return false;
}

void errorPresentationDialog::present(const std::string& message, const std::string& className,
                                      const std::string& operation)
{
    // Recorded before the box opens, because exec blocks until the user closes it.
    last() = presentation{title, message, className, operation};

    // The active modal window comes first, so the box stacks over an open dialog rather than the
    // window behind it.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(title), QString::fromStdString(message),
                    QMessageBox::Ok, parent);
    box.setObjectName(QString::fromLatin1(dialogName));
    box.setWindowModality(Qt::ApplicationModal);
    const QIcon programIcon = QApplication::windowIcon();
    if (!programIcon.isNull())
        box.setIconPixmap(programIcon.pixmap(32, 32));
    if (!className.empty() || !operation.empty()) {
        std::string where = className;
        if (!operation.empty())
            where += (where.empty() ? "" : "::") + operation;
        box.setInformativeText(QStringLiteral("Raised by %1.").arg(QString::fromStdString(where)));
    }
    // File names and what users typed are shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    // Qt leaves the label it makes for the informative text to guess.
    if (auto* below = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        below->setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<errorPresentationDialog::presentation> errorPresentationDialog::lastPresented()
{
    return last();
}

void errorPresentationDialog::forgetLastPresented()
{
    last().reset();
}

} // namespace orlun
