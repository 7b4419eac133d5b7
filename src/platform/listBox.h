#pragma once
// The sorted, single-selection list box. A row is one text; a row of several
// columns is their texts joined by TAB, drawn as aligned columns. Rows are kept
// in alphabetical order without regard to case; rows that differ only in case
// are ordered by their exact text (code point order, so "A" before "a"), and
// identical rows in the order they were added. Positions are zero-based
// positions in that displayed order.

#include <string>
#include <vector>

#include <QListWidget>

#include "control.h"

namespace orlun {

class containerWindow;

class listBox : public QListWidget, public control {
    Q_OBJECT
public:
    explicit listBox(containerWindow* container);

    void add(const std::string& text);
    void addRow(const std::vector<std::string>& columns);
    void clearAll();
    // "delete" is the operation's name; a C++ keyword cannot be.
    void delete_(int position);

    int getCount() const { return count(); }
    std::string getAt(int position) const;
    // The row's text split at every TAB, empty pieces kept.
    std::vector<std::string> getRowAt(int position) const;
    std::vector<std::string> getSelectedItems() const;
    std::vector<int> getSelectedIndices() const;
    void selectAt(int position);

    // The display order: without regard to case, then by the exact text.
    static bool rowBefore(const QString& a, const QString& b);

    // Column positions in pixels, widest text of each column plus a gap.
    const std::vector<int>& columnStarts() const;

private:
    void rowsChanged() { columnStartsValid_ = false; }

    mutable std::vector<int> columnStarts_;
    mutable bool columnStartsValid_ = false;
};

} // namespace orlun
