/*
 * Keeps the rows in a vector sorted by before, and brackets each insert, removal or reset with the
 * Qt begin and end calls so that attached views stay in step. A running count of rows whose text
 * holds a TAB makes hasTabs a plain test. before compares ASCII bytes directly and hands any pair
 * containing a non-ASCII byte to Qt's comparison. A row stores its own columns only when splitting
 * its text at TAB would not give them back.
 */
#include "listBoxModel.h"

#include <algorithm>
#include <iterator>

#include <QString>

namespace orlun {

namespace {

// The same split as the list box's: always at least one piece, and empty pieces are kept.
std::vector<std::string> splitAtTabs(std::string_view text)
{
    std::vector<std::string> columns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\t', start);
        columns.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return columns;
        start = end + 1;
    }
}

// Decodes both texts as UTF-8 and compares them ignoring case. Only a tie falls to the
// case-sensitive comparison, and fully equal texts answer false, so equal rows keep their order.
bool slowBefore(std::string_view a, std::string_view b)
{
    const QString x = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    const QString y = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    const int folded = QString::compare(x, y, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QString::compare(x, y, Qt::CaseSensitive) < 0;
}

// Folds only ASCII capitals; every other byte is left as it is.
constexpr unsigned char foldedAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool hasTab(const std::string& text)
{
    return text.find('\t') != std::string::npos;
}

} // namespace

listBoxModel::listBoxModel(QObject* parent) : QAbstractListModel(parent) {}

listBoxModel::row listBoxModel::textRow(std::string text)
{
    row r{std::move(text), nullptr};
    // One text holding a TAB would split into several columns, so the whole text is kept as its
    // single column: "a\tb" reads back as {"a\tb"}.
    if (hasTab(r.text))
        r.columns = std::make_unique<std::vector<std::string>>(1, r.text);
    return r;
}

listBoxModel::row listBoxModel::columnsRow(const std::vector<std::string>& columns)
{
    row r;
    bool tabInside = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            r.text += '\t';
        r.text += columns[i];
        // Any column with its own TAB means that splitting the joined text would not give the
        // columns back.
        tabInside = tabInside || hasTab(columns[i]);
    }
    // No columns at all reads back as one empty column.
    if (tabInside || columns.empty())
        r.columns = std::make_unique<std::vector<std::string>>(columns);
    return r;
}

// A strict weak ordering: equal texts answer false both ways, which is what upper_bound,
// stable_sort and merge rely on.
bool listBoxModel::before(std::string_view a, std::string_view b)
{
    // Most rows are plain ASCII, where folding case is one comparison; anything
    // else goes to Qt's folding, which decides the order.
    const std::size_t common = std::min(a.size(), b.size());
    int exact = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // A non-ASCII byte in either text hands the whole comparison to slowBefore, even if
        // earlier bytes already differed in case.
        if (((x | y) & 0x80) != 0)
            return slowBefore(a, b);
        if (x == y)
            continue;
        const unsigned char fx = foldedAscii(x);
        const unsigned char fy = foldedAscii(y);
        // The first difference after folding decides: "apple" comes before "Banana".
        if (fx != fy)
            return fx < fy;
        // Only the first difference in case is kept, as a tie-break: "Ab" comes before "ab",
        // because 'A' < 'a'.
        if (exact == 0)
            exact = x < y ? -1 : 1;
    }
    // When the common part matches after folding, the shorter text comes first, whatever its case:
    // "AB" comes before "abc".
    if (a.size() != b.size())
        return a.size() < b.size();
    return exact < 0;
}

int listBoxModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : size();
}

QVariant listBoxModel::data(const QModelIndex& index, int role) const
{
    // Serves only the display text, TABs included; the delegate splits it into columns.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= size())
        return {};
    return QString::fromStdString(textAt(index.row()));
}

// Called with +1 when a row comes in and -1 when it goes, so the count matches the rows held.
void listBoxModel::counted(const row& r, int sign)
{
    if (hasTab(r.text))
        rowsWithTabs_ += sign;
}

int listBoxModel::insert(row r)
{
    // Finds the first row that sorts strictly after the new one. Existing "a","b","b","c" plus a
    // new "b" gives position 3.
    const auto place = std::upper_bound(rows_.begin(), rows_.end(), r.text,
                                        [](const std::string& text, const row& other) { return before(text, other.text); });
    const int position = static_cast<int>(place - rows_.begin());
    beginInsertRows(QModelIndex(), position, position);
    counted(r, 1);
    rows_.insert(place, std::move(r));
    endInsertRows();
    return position;
}

void listBoxModel::insertAll(std::vector<row> rows)
{
    if (rows.empty())
        return;
    const auto byText = [](const row& a, const row& b) { return before(a.text, b.text); };
    // Stable, so equal new rows keep the order in which they were given.
    std::stable_sort(rows.begin(), rows.end(), byText);
    // One reset instead of a signal per row; views lose their selection, which listBox::addAll
    // restores.
    beginResetModel();
    for (const row& r : rows)
        counted(r, 1);
    if (rows_.empty()) {
        rows_ = std::move(rows);
    } else {
        // Rows already there go first among equals: they were added earlier.
        std::vector<row> merged;
        merged.reserve(rows_.size() + rows.size());
        // On ties std::merge takes from the first range, so existing rows stay ahead of equal new
        // ones.
        std::merge(std::make_move_iterator(rows_.begin()), std::make_move_iterator(rows_.end()),
                   std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()),
                   std::back_inserter(merged), byText);
        rows_ = std::move(merged);
    }
    endResetModel();
}

void listBoxModel::remove(int position)
{
    if (position < 0 || position >= size())
        return;
    beginRemoveRows(QModelIndex(), position, position);
    // Counted out before the row is erased.
    counted(rows_[static_cast<std::size_t>(position)], -1);
    rows_.erase(rows_.begin() + position);
    endRemoveRows();
}

void listBoxModel::clear()
{
    beginResetModel();
    rows_.clear();
    // Also gives back the vector's capacity.
    rows_.shrink_to_fit();
    rowsWithTabs_ = 0;
    endResetModel();
}

std::vector<std::string> listBoxModel::columnsAt(int position) const
{
    // No range check here; listBox::getColumnsAt checks the position before calling.
    const row& r = rows_[static_cast<std::size_t>(position)];
    return r.columns ? *r.columns : splitAtTabs(r.text);
}

} // namespace orlun
