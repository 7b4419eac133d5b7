#pragma once
// The sorted, single-selection list box. A row is one text; a row of several
// columns is their texts joined by TAB, drawn as aligned columns. Rows are kept
// in alphabetical order without regard to case; rows that differ only in case
// are ordered by their exact text (code point order, so "A" before "a"), and
// identical rows in the order they were added. Positions are zero-based
// positions in that displayed order.

#include <string>
#include <vector>

#include <QListView>

#include "control.h"

namespace orlun {

class containerWindow;
class listBoxModel;

class listBox : public QListView, public control {
    Q_OBJECT
public:
    explicit listBox(containerWindow* container);

    void add(const std::string& text);
    void addRow(const std::vector<std::string>& columns);
    // Adds one row per text, as add does, sorting them once: for filling a list.
    void addAll(std::vector<std::string> texts);
    void clearAll();
    // "delete" is the operation's name; a C++ keyword cannot be.
    void delete_(int position);

    int getCount() const;
    std::string getAt(int position) const;
    // The row's text split at every TAB, empty pieces kept.
    std::vector<std::string> getRowAt(int position) const;
    // The columns the row was added from: add gives one, addRow its columns,
    // also when a column holds a TAB.
    std::vector<std::string> getColumnsAt(int position) const;
    std::vector<std::string> getSelectedItems() const;
    std::vector<int> getSelectedIndices() const;
    // The columns of the selected row; empty when none is selected.
    std::vector<std::string> getSelectedColumns() const;
    void selectAt(int position);

    // Column positions in pixels, widest text of each column plus a gap.
    const std::vector<int>& columnStarts() const;

private:
    void rowsChanged() { columnStartsValid_ = false; }

    listBoxModel* rows_;
    mutable std::vector<int> columnStarts_;
    mutable bool columnStartsValid_ = false;
};

} // namespace orlun
