#include "listBox.h"

#include <algorithm>

#include <QPainter>
#include <QStyledItemDelegate>

#include "containerWindow.h"

namespace orlun {

namespace {

constexpr QChar tab(u'\t');
constexpr int columnGap = 12;

// Draws a row's TAB-separated columns at the list box's column starts.
class columnsDelegate final : public QStyledItemDelegate {
public:
    explicit columnsDelegate(listBox* owner) : QStyledItemDelegate(owner), owner_(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const QRect textRect = style ? style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget) : opt.rect;
        const QStringList columns = text.split(tab);
        const auto& starts = owner_->columnStarts();
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                              : QPalette::Text));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int left = textRect.left() + (static_cast<std::size_t>(i) < starts.size() ? starts[i] : 0);
            const int right = static_cast<std::size_t>(i + 1) < starts.size() && i + 1 < columns.size()
                                  ? textRect.left() + starts[i + 1] - columnGap / 2
                                  : textRect.right();
            const QRect cell(left, textRect.top(), std::max(0, right - left), textRect.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                              opt.fontMetrics.elidedText(columns[i], Qt::ElideRight, cell.width()));
        }
        painter->restore();
    }

private:
    listBox* owner_;
};

} // namespace

listBox::listBox(containerWindow* container)
    : QListWidget(container ? container->containerWidget() : nullptr), control(this)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new columnsDelegate(this));
    setUniformItemSizes(true);
    applyGeometry();
}

bool listBox::rowBefore(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void listBox::add(const std::string& text)
{
    const QString row = QString::fromStdString(text);
    // After every row that does not sort behind it: equal rows keep the order of adding.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (rowBefore(row, item(middle)->text()))
            high = middle;
        else
            low = middle + 1;
    }
    insertItem(low, row);
    rowsChanged();
}

void listBox::addRow(const std::vector<std::string>& columns)
{
    std::string row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            row += '\t';
        row += columns[i];
    }
    add(row);
}

void listBox::clearAll()
{
    clear();
    rowsChanged();
}

void listBox::delete_(int position)
{
    if (position < 0 || position >= count())
        return;
    const bool wasSelected = item(position)->isSelected();
    delete takeItem(position);
    // Qt would select a neighbour; the native list box leaves nothing selected.
    if (wasSelected)
        clearSelection();
    rowsChanged();
}

std::string listBox::getAt(int position) const
{
    if (position < 0 || position >= count())
        return {};
    return item(position)->text().toStdString();
}

std::vector<std::string> listBox::getRowAt(int position) const
{
    std::vector<std::string> columns;
    const std::string text = getAt(position);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\t', start);
        columns.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return columns;
}

std::vector<int> listBox::getSelectedIndices() const
{
    std::vector<int> positions;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        positions.push_back(index.row());
    std::sort(positions.begin(), positions.end());
    return positions;
}

std::vector<std::string> listBox::getSelectedItems() const
{
    std::vector<std::string> texts;
    for (int position : getSelectedIndices())
        texts.push_back(getAt(position));
    return texts;
}

void listBox::selectAt(int position)
{
    setCurrentRow(position);
}

const std::vector<int>& listBox::columnStarts() const
{
    if (columnStartsValid_)
        return columnStarts_;
    std::vector<int> widths;
    const QFontMetrics metrics(font());
    for (int i = 0; i < count(); ++i) {
        const QStringList columns = item(i)->text().split(tab);
        if (columns.size() < 2)
            continue;
        if (widths.size() < static_cast<std::size_t>(columns.size()))
            widths.resize(static_cast<std::size_t>(columns.size()), 0);
        for (qsizetype c = 0; c < columns.size(); ++c)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(columns[c]));
    }
    // No column may push the next one out of sight.
    const int limit = std::max(40, viewport()->width() / 2);
    columnStarts_.assign(1, 0);
    for (std::size_t c = 0; c + 1 < widths.size(); ++c)
        columnStarts_.push_back(columnStarts_.back() + std::min(widths[c], limit) + columnGap);
    columnStartsValid_ = true;
    return columnStarts_;
}

} // namespace orlun
