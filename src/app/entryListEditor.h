#pragma once
// The rows of a list-editing dialog together with the list box that shows them:
// each entry (a slot or a condition) is one row keyed by its fact's name and
// value and shown as one line of two columns. The object dialog and the rule
// dialog keep their slots and conditions in one.

#include <optional>
#include <vector>

#include "listBox.h"
#include "rowStore.h"
#include "stdioStream.h"
#include "unset.h"

namespace orlun {

template <class Entry>
class entryListEditor {
public:
    void setListBox(listBox* list) { list_ = list; }

    // Adds entry as the last row, in place of the row with its name and value
    // (for which the line "Replace existing" is written).
    void add(const Entry& entry)
    {
        if (rows_.replaceOrAppend(entry))
            stdio::writef("Replace existing: %N %V\n", entry.name(), entry.value());
    }

    // Adds entry's line to the list box.
    void addLine(const Entry& entry) { list_.get()->addRow({entry.name().str(), entry.value().str()}); }

    // Adds entry as a row, then shows exactly one line per row.
    void addRebuild(const Entry& entry)
    {
        add(entry);
        list_.get()->clearAll();
        for (const Entry& row : rows_.rows())
            addLine(row);
    }

    // A copy of the row's entry behind the selected line, found by the columns
    // the line was added from: the dialog it is edited in may change the rows
    // while it is open.
    std::optional<Entry> selected() const
    {
        listBox* list = list_.get();
        const std::vector<int> positions = list->getSelectedIndices();
        if (positions.empty())
            return std::nullopt;
        const Entry* row = rows_.find(list->getColumnsAt(positions.front()));
        return row ? std::optional<Entry>(*row) : std::nullopt;
    }

    // Removes the row behind the selected line, and the line; nothing when no
    // row is behind it.
    void deleteSelected()
    {
        listBox* list = list_.get();
        const std::vector<int> positions = list->getSelectedIndices();
        if (positions.empty())
            return;
        if (rows_.remove(list->getColumnsAt(positions.front())))
            list->delete_(positions.front());
    }

    // The entries in row order.
    std::vector<Entry> entries() const { return rows_.entries(); }

private:
    unset<listBox*> list_;
    rowStore<Entry> rows_;
};

} // namespace orlun
