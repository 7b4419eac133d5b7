// Memory that runs out at each allocation in turn, while a file is read and
// merged, or while an enumeration copies what it has not reached yet.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "allocationFailure.h"
#include "data_factFile.h"
#include "factFileTesting.h"
#include "file.h"
#include "fileError.h"
#include "keyedSequence.h"
#include "symbol.h"

using namespace orlun;
using namespace factFileTesting;

TEST(memoryRunsOut, whileAFileIsReadOrMergedTheKnowledgeBaseStaysAsItWas)
{
    const std::string name = std::string(ORLUN_FIXTURES) + "/smallKnowledgeBase.txt";
    std::size_t failures = 0;
    for (std::size_t k = 0;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k));
        data_factFile kb("kb.txt");
        kb.append_frame("box", {slot(fact("color", "red"), 1.0, slot_type::native)});
        kb.add_match("box", "class", "red", "red things", 1.0);
        const std::string before = textOf(kb);
        const std::size_t symbols = symbol::count();
        try {
            allocationFailure::failAfter(k);
            file::consult(name, kb);
            allocationFailure::disarm();
            ASSERT_FALSE(allocationFailure::failed()) << "a failed allocation went unnoticed";
            EXPECT_EQ(kb.frameCount(), 3u); // "box" twice
            EXPECT_EQ(kb.ruleCount(), 1u);
            EXPECT_EQ(kb.matchCount(), 2u);
            break;
        } catch (const fileError& e) {
            allocationFailure::disarm();
            ++failures;
            EXPECT_EQ(e.description(), fileError::cannotRead);
            EXPECT_EQ(e.systemError(), ENOMEM);
            EXPECT_EQ(e.userMessage(), "Cannot read the specified file: " + name + " (Cannot allocate memory)");
        }
        EXPECT_EQ(textOf(kb), before);
        EXPECT_EQ(symbol::count(), symbols);
    }
    EXPECT_GT(failures, 20u);
}

// Before its first change, the sequence has each enumeration under way copy
// the records it has not reached; when that copy fails, the change is not
// made and the enumeration must go on along the records as they are.
TEST(memoryRunsOut, anEnumerationWhoseCopyFailsGoesOnOverEveryRecord)
{
    keyedSequence<int> records;
    for (int i = 0; i < 5; ++i)
        records.pushBack(symbol("r" + std::to_string(i)), i);
    std::vector<int> visited;
    bool refused = false;
    records.forEach([&](const auto& r) {
        visited.push_back(r.data);
        if (r.data == 1) {
            allocationFailure::failAfter(0);
            try {
                records.pushBack("late", 99);
            } catch (const std::bad_alloc&) {
                refused = true;
            }
            allocationFailure::disarm();
        }
        return true;
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(records.size(), 5u);
}
