#pragma once
// The rows of a list box in display order, offered to its view as a list model.
// A row keeps its text and, where splitting the text at TAB would not give them
// back, the columns it was added from, so an owner can find its entry again.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractListModel>

namespace orlun {

class listBoxModel final : public QAbstractListModel {
    Q_OBJECT
public:
    struct row {
        std::string text;
        // Set only when the text split at TAB differs from the columns.
        std::unique_ptr<std::vector<std::string>> columns;
    };

    explicit listBoxModel(QObject* parent = nullptr);

    // A row of one column, or of several joined by TAB.
    static row textRow(std::string text);
    static row columnsRow(const std::vector<std::string>& columns);

    // The display order: without regard to case, then by the exact text.
    static bool before(std::string_view a, std::string_view b);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // After every row that does not sort behind it: equal rows keep the order of
    // adding. Answers the row's position.
    int insert(row r);
    // The same for many rows, sorting them once.
    void insertAll(std::vector<row> rows);
    void remove(int position);
    void clear();

    int size() const { return static_cast<int>(rows_.size()); }
    const std::string& textAt(int position) const { return rows_[static_cast<std::size_t>(position)].text; }
    std::vector<std::string> columnsAt(int position) const;
    // Whether any row has more than one column: only then are columns drawn aligned.
    bool hasTabs() const { return rowsWithTabs_ > 0; }

private:
    void counted(const row& r, int sign);

    std::vector<row> rows_;
    long long rowsWithTabs_ = 0;
};

} // namespace orlun
