/*
 * Builds either a status bar of text cells, for tb_bottom, or a fixed top tool bar of separators,
 * cells and buttons, from one list of items. Each widget is named from its id, so buttonOf and
 * cellOf find it again with findChild. Each cell keeps its first text in a property, and
 * showContextText puts that text back when it is given empty text.
 */
#include "toolbar.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "applicationWindow.h"

namespace orlun {

namespace {

constexpr const char* contextProperty = "orlunContextCell";
constexpr const char* initialTextProperty = "orlunInitialText";

QLabel* makeCell(QWidget* parent, const toolbar::textCell& cell)
{
    auto* label = new QLabel(QString::fromStdString(cell.text), parent);
    label->setObjectName(QStringLiteral("cell%1").arg(cell.id));
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(cell.width);
    // Only cells flagged this way change text in showContextText.
    label->setProperty(contextProperty, cell.context);
    label->setProperty(initialTextProperty, QString::fromStdString(cell.text));
    return label;
}

} // namespace

QWidget* toolbar::create(applicationWindow* parent, style s, const std::vector<item>& items)
{
    // Bottom style uses only the text cells, sharing the width with stretch 1; separators and
    // buttons are skipped.
    if (s == style::tb_bottom) {
        auto* line = new QStatusBar(parent);
        parent->setStatusBar(line);
        for (const item& i : items)
            if (const auto* cell = std::get_if<textCell>(&i))
                line->addWidget(makeCell(line, *cell), 1);
        return line;
    }

    auto* bar = new QToolBar(parent);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 19));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Its toggle action is hidden, so the bar is not offered for hiding.
    bar->toggleViewAction()->setVisible(false);
    parent->addToolBar(Qt::TopToolBarArea, bar);
    for (const item& i : items) {
        if (std::holds_alternative<separator>(i)) {
            bar->addSeparator();
        } else if (const auto* cell = std::get_if<textCell>(&i)) {
            bar->addWidget(makeCell(bar, *cell));
        } else {
            const auto& b = std::get<pushButton>(i);
            const QString text = QString::fromStdString(b.text);
            // The button text is "tip;status", split at the first ';'. "Open;Opens a file" gives
            // the tip "Open"; text without ';' is all status text and has no tip.
            const qsizetype split = text.indexOf(QLatin1Char(';'));
            const QString tip = split < 0 ? QString() : text.left(split);
            const QString status = split < 0 ? text : text.mid(split + 1);
            // An action of its own, apart from the menu item's, so that it stays enabled.
            auto* action = new QAction(b.picture, tip.isEmpty() ? status : tip, bar);
            action->setToolTip(tip);
            action->setStatusTip(status);
            action->setObjectName(QStringLiteral("toolbar%1").arg(b.id));
            const int id = b.id;
            // The id is captured by value; a click sends that command through the application
            // window.
            QObject::connect(action, &QAction::triggered, parent, [parent, id] { parent->sendCommand(id); });
            bar->addAction(action);
            // Names the tool button itself, which is what buttonOf looks up.
            bar->widgetForAction(action)->setObjectName(QStringLiteral("toolbarButton%1").arg(b.id));
        }
    }
    return bar;
}

void toolbar::resize(applicationWindow* parent)
{
    // Only the first status bar found is updated.
    if (QStatusBar* line = parent->findChild<QStatusBar*>())
        line->updateGeometry();
}

void toolbar::showContextText(applicationWindow* parent, const QString& text)
{
    // Empty text puts each context cell's first text back.
    for (QLabel* label : parent->findChildren<QLabel*>())
        if (label->property(contextProperty).toBool())
            label->setText(text.isEmpty() ? label->property(initialTextProperty).toString() : text);
}

QToolButton* toolbar::buttonOf(const applicationWindow* parent, int id)
{
    // findChild answers null when no button has that id.
    return parent->findChild<QToolButton*>(QStringLiteral("toolbarButton%1").arg(id));
}

QLabel* toolbar::cellOf(const applicationWindow* parent, int id)
{
    return parent->findChild<QLabel*>(QStringLiteral("cell%1").arg(id));
}

} // namespace orlun
