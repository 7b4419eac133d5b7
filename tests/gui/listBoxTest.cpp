/*
 * Checks the list box with small fixed inputs. Rows are ordered without regard to case, then by
 * exact text, then by order of adding. Rows built from columns read back split at tabs, while the
 * stored columns are kept as added. Selection is checked after selectAt, clearAll and delete_,
 * along with out-of-range positions. Each test gets a fresh dialog holding one list box from the
 * fixture.
 */
#include <gtest/gtest.h>

#include "dialog.h"
#include "guiTestSupport.h"
#include "listBox.h"

using namespace orlun;

namespace {

struct listFixture : ::testing::Test {
    dialog window{nullptr};
    // Parented to window, so it is destroyed with the fixture.
    listBox* list = new listBox(&window);
    std::vector<std::string> rows() const { return guiTest::rowsOf(list); }
};

} // namespace

TEST_F(listFixture, sortsWithoutRegardToCaseWhateverTheOrderOfAdding)
{
    for (const char* text : {"b", "A", "c"})
        list->add(text);
    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "b", "c"}));
    list->selectAt(1);
    EXPECT_EQ(list->getSelectedIndices(), std::vector<int>{1});
    EXPECT_EQ(list->getSelectedItems(), std::vector<std::string>{"b"});
}

TEST_F(listFixture, rowsEqualWithoutCaseAreOrderedByExactTextThenByAdding)
{
    for (const char* text : {"b", "a", "B", "A", "a", "ab", "Aa"})
        list->add(text);
    // "A" and "a" tie without regard to case, and "A" comes first by code. The second "a" follows
    // the first in order of adding. "Aa" precedes "ab" because "aa" folds below "ab".
    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "a", "a", "Aa", "ab", "B", "b"}));
}

TEST_F(listFixture, rowsOfColumnsReadBackSplitAtEveryTab)
{
    struct rowCase {
        std::vector<std::string> columns;
        std::vector<std::string> readBack;
    };
    const std::vector<rowCase> cases{
        {{"Name", "Value"}, {"Name", "Value"}},
        {{"", "v"}, {"", "v"}},
        {{"n", ""}, {"n", ""}},
        {{"a\tb", "c"}, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        list->clearAll();
        list->addRow(c.columns);
        ASSERT_EQ(list->getCount(), 1);
        // getRowAt splits the shown text at each tab, so a tab inside a column yields an extra
        // column.
        EXPECT_EQ(list->getRowAt(0), c.readBack);
    }
    list->clearAll();
    list->addRow({"Name", "Value"});
    EXPECT_EQ(list->getAt(0), "Name\tValue");
}

TEST_F(listFixture, nothingIsSelectedAfterClearAllOrWithoutAClick)
{
    list->add("x");
    list->add("y");
    EXPECT_TRUE(list->getSelectedItems().empty());
    EXPECT_TRUE(list->getSelectedIndices().empty());
    list->selectAt(0);
    list->clearAll();
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_TRUE(list->getSelectedIndices().empty());
}

TEST_F(listFixture, deleteRemovesTheRowAtItsPositionAndLeavesNoSelection)
{
    for (const char* text : {"c", "a", "b"})
        list->add(text);
    list->selectAt(1);
    list->delete_(1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(list->getSelectedIndices().empty());
    list->delete_(7); // out of range: nothing happens
    EXPECT_EQ(list->getCount(), 2);
}

TEST_F(listFixture, aRowKeepsTheColumnsItWasAddedFromAlsoWhenOneHoldsATab)
{
    struct columnsCase {
        std::vector<std::string> columns;
        bool asOneText; // added with add, else with addRow
    };
    const std::vector<columnsCase> cases{
        {{"a\tb", "c"}, false}, {{"n", "v"}, false}, {{"", ""}, false}, {{}, false}, {{"x\ty"}, true}, {{""}, true},
    };
    for (const auto& c : cases) {
        list->clearAll();
        if (c.asOneText)
            list->add(c.columns.front());
        else
            list->addRow(c.columns);
        list->add("~after"); // another row, so the position matters
        ASSERT_EQ(list->getCount(), 2);
        // Unlike getRowAt, getColumnsAt returns the columns as added, even one holding a tab.
        // "~after" sorts behind each case because "~" comes after the letters and after the empty
        // text.
        EXPECT_EQ(list->getColumnsAt(0), c.columns);
        EXPECT_TRUE(list->getSelectedColumns().empty());
        list->selectAt(0);
        EXPECT_EQ(list->getSelectedColumns(), c.columns);
    }
    // A position past the rows reads as no columns.
    EXPECT_TRUE(list->getColumnsAt(5).empty());
}
