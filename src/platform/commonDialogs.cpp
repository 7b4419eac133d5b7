/*
 * Wraps QMessageBox and QFileDialog behind integer codes. iconFor and buttonsFor map the icon and
 * button-set codes; an unknown code falls back to the Information icon or a lone OK. dialogParent
 * puts the dialog over the active modal widget, or else over the active window. messageBox tags
 * each button with its 1-based position in positionProperty and answers that number. getFileName
 * turns the filter pairs into Qt name filters through filterText.
 */
#include "commonDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace orlun {

namespace {

QMessageBox::Icon iconFor(int code)
{
    switch (code) {
    case commonDialogs::iconQuestion: return QMessageBox::Question;
    case commonDialogs::iconWarning: return QMessageBox::Warning;
    case commonDialogs::iconError: return QMessageBox::Critical;
    default: return QMessageBox::Information;
    }
}

std::vector<QMessageBox::StandardButton> buttonsFor(int code)
{
    switch (code) {
    case commonDialogs::buttonsOkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case commonDialogs::buttonsYesNo: return {QMessageBox::Yes, QMessageBox::No};
    case commonDialogs::buttonsYesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    default: return {QMessageBox::Ok};
    }
}

QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// For {"Text files (*.txt)", "*.txt"} the description is kept as it is; for {"All files", "*.*"}
// the result is "All files (*)".
QString filterText(const commonDialogs::filter& f)
{
    // Without a dot in the name a file would not match "*.*" here.
    const QString pattern = f.second == "*.*" ? QStringLiteral("*") : QString::fromStdString(f.second);
    const QString description = QString::fromStdString(f.first);
    // A description that already shows its pattern is shown alone, as the native dialog does.
    if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')')))
        return description;
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

} // namespace

int commonDialogs::messageBox(const std::string& title, const std::string& text, int icon, int buttonSet,
                              int defaultButton, int /*suspension*/)
{
    QMessageBox box(iconFor(icon), QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::NoButton, dialogParent());
    // File names and what users typed are shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    // Application modal, so no other window takes input while the box is open.
    box.setWindowModality(Qt::ApplicationModal);
    const auto standard = buttonsFor(buttonSet);
    std::vector<QPushButton*> buttons;
    for (std::size_t i = 0; i < standard.size(); ++i) {
        QPushButton* b = box.addButton(standard[i]);
        // Positions count from 1 in the order of buttonsFor: with Yes/No/Cancel, Yes is 1 and
        // Cancel is 3.
        b->setProperty(positionProperty, static_cast<int>(i + 1));
        buttons.push_back(b);
    }
    // An out-of-range value falls back to the first button: with Yes/No, a defaultButton of 0 or 3
    // gives Yes.
    const std::size_t defaultIndex = defaultButton >= 1 && defaultButton <= static_cast<int>(buttons.size())
                                         ? static_cast<std::size_t>(defaultButton - 1)
                                         : 0;
    box.setDefaultButton(buttons[defaultIndex]);
    // Escape presses the last button: OK of a lone OK, No of Yes/No, Cancel of Yes/No/Cancel.
    box.setEscapeButton(buttons.back());
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // A box closed without a pressed button answers the last position, the same as Escape.
    if (!clicked)
        return static_cast<int>(buttons.size());
    return clicked->property(positionProperty).toInt();
}

std::optional<std::string> commonDialogs::getFileName(const std::string& initialName,
                                                      const std::vector<filter>& filters, const std::string& title,
                                                      const std::vector<int>& /*flags*/,
                                                      const std::string& startDirectory)
{
    // A relative start directory is resolved against the process's current directory.
    QFileDialog dialog(dialogParent(), QString::fromStdString(title),
                       QDir::current().absoluteFilePath(QString::fromStdString(startDirectory)));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // AnyFile with AcceptOpen accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList nameFilters;
    for (const auto& f : filters)
        nameFilters << filterText(f);
    // With no filters given, Qt's default filter stays.
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    const QString initial = QString::fromStdString(initialName);
    // A pattern is a filter, not a name to propose.
    if (!initial.isEmpty() && !initial.contains(QLatin1Char('*')) && !initial.contains(QLatin1Char('?')))
        dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    // Only the first chosen path is answered, written with the platform's separators.
    return QDir::toNativeSeparators(chosen.first()).toStdString();
}

} // namespace orlun
