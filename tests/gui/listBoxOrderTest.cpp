// The list box against a plain reference: a vector kept in the list box's order
// by inserting each row after every row that does not sort behind it, with the
// selected row followed by the identity of the row. Random adds, deletes, bulk
// fills, clears and selections, compared after every step.
#include <random>
#include <string>
#include <vector>

#include <QString>
#include <gtest/gtest.h>

#include "dialog.h"
#include "listBox.h"

using namespace orlun;

namespace {

// One row of the reference list with the same text, columns and order the list box is expected to
// have.
struct referenceRow {
    std::string text;
    std::vector<std::string> columns;
    // Unique per add and never reused, so the selection follows a row even when rows with equal
    // text are added or removed around it.
    int identity;
};

// Without regard to case, then by the exact text; equal rows keep the order of adding.
bool referenceBefore(const std::string& a, const std::string& b)
{
    const QString x = QString::fromStdString(a);
    const QString y = QString::fromStdString(b);
    // The case-folded comparison decides first: "a" against "B" is below zero, so "a" comes first.
    // "A" and "a" fold equal, and the exact comparison puts "A", the lower code, first.
    const int folded = QString::compare(x, y, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QString::compare(x, y, Qt::CaseSensitive) < 0;
}

// Joins columns with tabs, the text a row is expected to show. No columns and one empty column
// both give "".
std::string joined(const std::vector<std::string>& columns)
{
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i)
        text += (i > 0 ? "\t" : "") + columns[i];
    return text;
}

class referenceList {
public:
    // Walks past every row that does not sort after the new one, so the new row lands after all
    // rows equal to it. For example, adding "a" to A, a, b stops before b and gives A, a, a, b.
    void add(std::vector<std::string> columns)
    {
        referenceRow r{joined(columns), std::move(columns), nextIdentity_++};
        std::size_t place = 0;
        while (place < rows_.size() && !referenceBefore(r.text, rows_[place].text))
            ++place;
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(place), std::move(r));
    }
    // Out-of-range positions, including -1, change nothing. Removing the selected row clears the
    // selection.
    void remove(int position)
    {
        if (position < 0 || position >= size())
            return;
        if (rows_[static_cast<std::size_t>(position)].identity == selected_)
            selected_ = -1;
        rows_.erase(rows_.begin() + position);
    }
    void clear()
    {
        rows_.clear();
        selected_ = -1;
    }
    // Stores the identity, not the position, so rows inserted above shift the selected position. A
    // position out of range clears the selection.
    void select(int position)
    {
        selected_ = position >= 0 && position < size() ? rows_[static_cast<std::size_t>(position)].identity : -1;
    }
    int size() const { return static_cast<int>(rows_.size()); }
    const std::vector<referenceRow>& rows() const { return rows_; }
    // -1 when nothing is selected or the selected row has been removed.
    int selectedPosition() const
    {
        for (int i = 0; i < size(); ++i)
            if (rows_[static_cast<std::size_t>(i)].identity == selected_)
                return i;
        return -1;
    }

private:
    std::vector<referenceRow> rows_;
    int nextIdentity_ = 0;
    int selected_ = -1;
};

// Short texts from few characters, so that rows often tie without regard to case
// or are identical: letters of both cases, letters outside ASCII whose case
// folds (Kelvin sign and k, long s and s), digits, punctuation around the
// letters in code order, the TAB.
std::string randomText(std::mt19937& random)
{
    static const std::vector<std::string> pieces{"a", "A", "b", "B", "k", "K", "\u212A", "s", "\u017F", "S",
                                                 "\u00e9", "\u00c9", "\u00df", "0", "_", "[", "~", "\t", " "};
    // From 0 to 4 pieces, so empty texts occur as well.
    std::uniform_int_distribution<int> length(0, 4);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::string text;
    for (int n = length(random); n > 0; --n)
        text += pieces[piece(random)];
    return text;
}

void expectSame(const listBox& list, const referenceList& reference, const std::string& step)
{
    SCOPED_TRACE(step);
    // The count is asserted first, so the indexing below stays in range.
    ASSERT_EQ(list.getCount(), reference.size());
    for (int i = 0; i < reference.size(); ++i) {
        const referenceRow& r = reference.rows()[static_cast<std::size_t>(i)];
        ASSERT_EQ(list.getAt(i), r.text) << "position " << i;
        ASSERT_EQ(list.getColumnsAt(i), r.columns) << "position " << i;
    }
    const int selected = reference.selectedPosition();
    // The reference never selects more than one row, so selection compares as an empty or
    // one-element vector.
    EXPECT_EQ(list.getSelectedIndices(), selected < 0 ? std::vector<int>{} : std::vector<int>{selected});
    EXPECT_EQ(list.getSelectedItems(),
              selected < 0 ? std::vector<std::string>{}
                           : std::vector<std::string>{reference.rows()[static_cast<std::size_t>(selected)].text});
}

} // namespace

TEST(listBoxOrder, followsTheReferenceThroughRandomAddsDeletesFillsAndSelections)
{
    // Fixed seeds make every run repeat the same steps, and the trace names the seed and step of a
    // mismatch.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        dialog window(nullptr);
        auto* list = new listBox(&window);
        referenceList reference;
        // The ranges below split 100 values into 35 add, 20 addRow, 7 addAll, 18 delete, 3
        // clearAll and 17 select.
        std::uniform_int_distribution<int> operation(0, 99);
        for (int step = 0; step < 400; ++step) {
            const int op = operation(random);
            const int size = reference.size();
            // From -1 to size inclusive, so both ends fall one outside the rows. It is used only
            // for delete.
            std::uniform_int_distribution<int> position(-1, size);
            std::string name;
            if (op < 35) {
                const std::string text = randomText(random);
                name = "add";
                list->add(text);
                reference.add({text});
            } else if (op < 55) {
                // Between 0 and 3 columns, so rows with no columns occur.
                std::vector<std::string> columns(std::uniform_int_distribution<std::size_t>(0, 3)(random));
                for (std::string& c : columns)
                    c = randomText(random);
                name = "addRow";
                list->addRow(columns);
                reference.add(columns);
            } else if (op < 62) {
                std::vector<std::string> texts(std::uniform_int_distribution<std::size_t>(0, 40)(random));
                for (std::string& t : texts)
                    t = randomText(random);
                name = "addAll";
                list->addAll(texts);
                for (const std::string& t : texts)
                    reference.add({t});
            } else if (op < 80) {
                const int at = position(random);
                name = "delete " + std::to_string(at);
                list->delete_(at);
                reference.remove(at);
            } else if (op < 83) {
                name = "clearAll";
                list->clearAll();
                reference.clear();
            } else {
                // Only positions within the rows, but 0 when the list is empty. The reference
                // treats that as no selection.
                const int at = std::uniform_int_distribution<int>(0, std::max(0, size - 1))(random);
                name = "select " + std::to_string(at);
                list->selectAt(at);
                reference.select(at);
            }
            expectSame(*list, reference, "step " + std::to_string(step) + ": " + name);
            // Returns from the whole test at the first fatal mismatch, so later steps and seeds do
            // not run.
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}
