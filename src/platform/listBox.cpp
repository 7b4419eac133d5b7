/*
 * Holds the rows in a listBoxModel, which keeps them sorted, and shows them in a single-selection
 * view. Every change to the rows goes through rowsChanged, which marks the cached column starts
 * stale. columnStarts rebuilds that cache on demand from font metrics, and columnsDelegate reads
 * it while painting each row's TAB-separated pieces. addAll and delete_ also repair the selection,
 * because the model's reset or removal would otherwise change it.
 */
#include "listBox.h"

#include <algorithm>

#include <QPainter>
#include <QStyledItemDelegate>

#include "containerWindow.h"
#include "listBoxModel.h"

namespace orlun {

namespace {

constexpr QChar tab(u'\t');
// Pixels between aligned columns; the delegate keeps half of it as a right margin inside each
// cell.
constexpr int columnGap = 12;

// Always returns at least one piece: "" gives {""}, "a\t\tb" gives {"a","","b"}, and a trailing
// TAB gives a trailing empty piece.
std::vector<std::string> splitAtTabs(const std::string& text)
{
    std::vector<std::string> columns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\t', start);
        columns.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return columns;
        start = end + 1;
    }
}

// Draws a row's TAB-separated columns at the list box's column starts.
class columnsDelegate final : public QStyledItemDelegate {
public:
    explicit columnsDelegate(listBox* owner) : QStyledItemDelegate(owner), owner_(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Works on a copy and clears its text, so the style paints only the background, selection
        // and focus; the text is then drawn column by column below.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        // Without a widget there is no style: no background is drawn, and the text area is the
        // whole item rectangle.
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const QRect textRect = style ? style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget) : opt.rect;
        const QStringList columns = text.split(tab);
        // May rebuild the cached starts during painting, if rows changed since the last paint.
        const auto& starts = owner_->columnStarts();
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                              : QPalette::Text));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // A column with no computed start begins at the text area's left edge.
            const int left = textRect.left() + (static_cast<std::size_t>(i) < starts.size() ? starts[i] : 0);
            // Each column ends half a gap before the next column's start, and the last column runs
            // to the right edge. For example, with starts {0, 112} and a text left of 4, column 0
            // spans 4 to 110.
            const int right = static_cast<std::size_t>(i + 1) < starts.size() && i + 1 < columns.size()
                                  ? textRect.left() + starts[i + 1] - columnGap / 2
                                  : textRect.right();
            // Clamped so that a crowded cell has zero width instead of a negative one.
            const QRect cell(left, textRect.top(), std::max(0, right - left), textRect.height());
            // Each cell is elided on its own, so a long column is cut short with an ellipsis
            // instead of running into the next one.
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                              opt.fontMetrics.elidedText(columns[i], Qt::ElideRight, cell.width()));
        }
        painter->restore();
    }

private:
    listBox* owner_;
};

} // namespace

// The widget's parent is the container's widget, or none when there is no container. Geometry is
// applied last, once model, delegate and settings are in place.
listBox::listBox(containerWindow* container)
    : QListView(container ? container->containerWidget() : nullptr), control(this), rows_(new listBoxModel(this))
{
    setModel(rows_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate is given this list box as its QObject parent, and it reads columnStarts from
    // it.
    setItemDelegate(new columnsDelegate(this));
    // All rows have one height, so the view need not measure each row.
    setUniformItemSizes(true);
    applyGeometry();
}

void listBox::add(const std::string& text)
{
    // The model picks the sorted position; the position it answers is not used here.
    rows_->insert(listBoxModel::textRow(text));
    rowsChanged();
}

void listBox::addRow(const std::vector<std::string>& columns)
{
    rows_->insert(listBoxModel::columnsRow(columns));
    rowsChanged();
}

// Taken by value so that each text can be moved into its row.
void listBox::addAll(std::vector<std::string> texts)
{
    if (texts.empty())
        return;
    std::vector<listBoxModel::row> rows;
    rows.reserve(texts.size());
    for (std::string& text : texts)
        rows.push_back(listBoxModel::textRow(std::move(text)));
    // The selected row stays selected, moved down by the new rows sorting before it.
    const std::vector<int> selected = getSelectedIndices();
    // The selected row's new position is its old one plus the number of new rows that sort
    // strictly before it. New rows equal to it land after it, because the merge keeps existing
    // rows first. Example: "m" selected at 2, adding "a", "z", "b" puts it at 4.
    int selectedAfter = -1;
    if (!selected.empty()) {
        const std::string& text = rows_->textAt(selected.front());
        selectedAfter = selected.front() + static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const auto& r) {
                                               return listBoxModel::before(r.text, text);
                                           }));
    }
    // insertAll resets the model, which drops the selection, so it is set again here.
    rows_->insertAll(std::move(rows));
    if (selectedAfter >= 0)
        selectAt(selectedAfter);
    rowsChanged();
}

void listBox::clearAll()
{
    rows_->clear();
    rowsChanged();
}

void listBox::delete_(int position)
{
    // Positions out of range are ignored.
    if (position < 0 || position >= getCount())
        return;
    // Read before removal, while the row still exists.
    const bool wasSelected = selectionModel()->isRowSelected(position, QModelIndex());
    rows_->remove(position);
    // Qt would select a neighbour; the native list box leaves nothing selected.
    if (wasSelected)
        clearSelection();
    rowsChanged();
}

int listBox::getCount() const
{
    return rows_->size();
}

std::string listBox::getAt(int position) const
{
    // Out of range gives an empty string.
    if (position < 0 || position >= getCount())
        return {};
    return rows_->textAt(position);
}

std::vector<std::string> listBox::getRowAt(int position) const
{
    // Goes through getAt, so a position out of range gives one empty piece, not an empty vector.
    return splitAtTabs(getAt(position));
}

std::vector<std::string> listBox::getColumnsAt(int position) const
{
    if (position < 0 || position >= getCount())
        return {};
    return rows_->columnsAt(position);
}

std::vector<int> listBox::getSelectedIndices() const
{
    std::vector<int> positions;
    // The selection model lists rows in its own order; sorting makes the result ascending.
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

std::vector<std::string> listBox::getSelectedColumns() const
{
    const std::vector<int> positions = getSelectedIndices();
    // The lowest selected position decides; an empty selection gives no columns.
    return positions.empty() ? std::vector<std::string>{} : getColumnsAt(positions.front());
}

void listBox::selectAt(int position)
{
    // Makes the row current and the only selected one.
    selectionModel()->setCurrentIndex(rows_->index(position), QItemSelectionModel::ClearAndSelect);
}

const std::vector<int>& listBox::columnStarts() const
{
    // Valid until the next rowsChanged.
    if (columnStartsValid_)
        return columnStarts_;
    std::vector<int> widths;
    const QFontMetrics metrics(font());
    // When no row has a TAB, the loop is skipped; widths stays empty and the starts are just {0}.
    for (int i = 0; rows_->hasTabs() && i < getCount(); ++i) {
        const std::string& text = rows_->textAt(i);
        // Rows without TAB do not count, so a long one-column row does not widen column 0.
        if (text.find('\t') == std::string::npos)
            continue;
        const QStringList columns = QString::fromStdString(text).split(tab);
        // Grows to the largest column count seen; columns missing from shorter rows keep width 0.
        if (widths.size() < static_cast<std::size_t>(columns.size()))
            widths.resize(static_cast<std::size_t>(columns.size()), 0);
        for (qsizetype c = 0; c < columns.size(); ++c)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(columns[c]));
    }
    // No column may push the next one out of sight.
    const int limit = std::max(40, viewport()->width() / 2);
    columnStarts_.assign(1, 0);
    // One start per column, with none needed after the last column, since it runs to the edge.
    // Example: widths {80, 200, 50} with a limit of 150 give {0, 92, 254}.
    for (std::size_t c = 0; c + 1 < widths.size(); ++c)
        columnStarts_.push_back(columnStarts_.back() + std::min(widths[c], limit) + columnGap);
    columnStartsValid_ = true;
    return columnStarts_;
}

} // namespace orlun
