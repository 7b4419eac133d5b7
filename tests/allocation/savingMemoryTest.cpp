// Memory that runs out at each allocation in turn while a knowledge base is
// saved: every way out of the save, thrown or returned, closes what it opened
// and leaves no file of its own behind, and the file holds the old content
// or, once the save has succeeded, the whole new one.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "allocationFailure.h"
#include "data_factFile.h"
#include "factFileTesting.h"
#include "factFileWriter.h"
#include "file.h"
#include "fileError.h"
#include "fileSave.h"
#include "saveTesting.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <sys/stat.h>

using namespace orlun;
using namespace factFileTesting;
using namespace saveTesting;

namespace {

// Counted without operator new, which may be made to fail.
std::size_t openDescriptors()
{
    DIR* fds = ::opendir("/proc/self/fd");
    std::size_t count = 0;
    while (fds && ::readdir(fds))
        ++count;
    if (fds)
        ::closedir(fds);
    return count;
}

// Through file::save, or straight through fileSave with a named
// temporary, which file::save makes only where the file system has no
// unnamed ones.
void saveOnce(const std::string& name, const data_accessLayer& kb, bool named)
{
    if (!named)
        return file::save(name, kb);
    fileSave target(name, fileSave::temporary::named);
    factFileWriter writer([&](std::string_view bytes) { target.write(bytes); });
    writer.write(kb);
    target.commit();
}

// Saves kb as name with the k-th allocation failing, for k = 0, 1, ... until
// the save succeeds; the first fault seen, or nothing.
std::string saveWhileMemoryRunsOut(const scratchFolder& folder, const std::string& name, const data_accessLayer& kb,
                                   const std::string& expected, bool named, bool inPlace)
{
    const std::string old = readBytes(name);
    const struct stat before = statusOf(name);
    for (std::size_t k = 0;; ++k) {
        const std::string at = " at allocation " + std::to_string(k);
        const std::size_t descriptors = openDescriptors();
        bool succeeded = false;
        try {
            allocationFailure::failAfter(k);
            saveOnce(name, kb, named);
            allocationFailure::disarm();
            if (allocationFailure::failed())
                return "a failed allocation went unnoticed" + at;
            succeeded = true;
        } catch (const fileError& e) {
            allocationFailure::disarm();
            if (e.description() != fileError::cannotWrite || e.systemError() != ENOMEM)
                return "the wrong error" + at + ": " + e.userMessage();
        } catch (const std::bad_alloc&) {
            allocationFailure::disarm();
            if (!named)
                return "memory that ran out escaped the save as such" + at;
        }
        if (openDescriptors() != descriptors)
            return "a descriptor left open" + at;
        if (folder.names() != std::vector<std::string>{"kb.txt"})
            return "a file left behind" + at;
        if (readBytes(name) != (succeeded ? expected : old))
            return "the file holds neither the old nor the new content" + at;
        const struct stat after = statusOf(name);
        if (after.st_uid != before.st_uid || after.st_gid != before.st_gid || after.st_mode != before.st_mode)
            return "the file's owner, group or mode changed" + at;
        if (inPlace != (after.st_ino == before.st_ino) && succeeded)
            return inPlace ? "not saved in place" : "saved in place";
        if (succeeded)
            return k > 10 ? "" : "too few allocations to fail";
    }
}

struct savingMemory : ::testing::Test {
    void SetUp() override
    {
        kb.append_frame("box", {slot(fact("color", "red"), 0.9, slot_type::native)});
        kb.append_frame("ball", {});
        kb.add_match("box", "class", "red", "red things", 2.7);
        file::save(folder / "expected.txt", kb);
        expected = readBytes(folder / "expected.txt");
        fs::remove(folder / "expected.txt");
        writeBytes(name, "old content of the file");
    }

    scratchFolder folder;
    const std::string name = folder / "kb.txt";
    data_factFile kb{"kb.txt"};
    std::string expected;
};

} // namespace

TEST_F(savingMemory, aReplacingSaveLeavesNothingOpenOrBehind)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
        writeBytes(name, "old content of the file");
        EXPECT_EQ(saveWhileMemoryRunsOut(folder, name, kb, expected, named, false), "");
    }
}

TEST_F(savingMemory, aSaveInPlaceLeavesNothingOpenOrBehind)
{
    sharedWithAGroup group;
    if (const std::string why = group.lend(folder.path(), name); !why.empty())
        GTEST_SKIP() << why;
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
        writeBytes(name, "old content of the file");
        const int ended = group.asAGroupMember([&] {
            const std::string fault = saveWhileMemoryRunsOut(folder, name, kb, expected, named, true);
            if (!fault.empty())
                std::fprintf(stderr, "%s\n", fault.c_str());
            return fault.empty() ? 0 : 1;
        });
        EXPECT_EQ(ended, 0);
    }
}

// Where the old content could not be put back either, the message that
// names the copy holding it was built only then, and memory that ran out
// meanwhile left the user with "Cannot allocate memory" alone, not knowing
// where the old content was. The file size limit, lowered once the copy is
// made, makes the putting back fail; the allocation that fails is each one
// of the ending in turn.
TEST_F(savingMemory, aCopyThatHoldsTheOldContentIsNamedWhenMemoryRunsOut)
{
    sharedWithAGroup group;
    if (const std::string why = group.lend(folder.path(), name); !why.empty())
        GTEST_SKIP() << why;
    const std::string old(8192, 'o');
    const int ended = group.asAGroupMember([&] {
        for (std::size_t k = 0;; ++k) {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            writeBytes(name, old);
            for (const auto& entry : folder.names())
                if (entry != "kb.txt")
                    fs::remove(folder / entry);
            ::removexattr(name.c_str(), "user.orlun.unfinished-save");
            std::string fault;
            try {
                fileSave target(name);
                target.write("new");
                limit.rlim_cur = 4096;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                allocationFailure::failAfter(k);
                target.abandon();
                fault = "the old content was put back";
            } catch (const fileError& e) {
                allocationFailure::disarm();
                if (e.systemText().find(".orlun-backup") == std::string::npos ||
                    e.systemText().find("copy its content into the file") == std::string::npos)
                    fault = "the copy is not named: " + e.userMessage();
            } catch (const std::bad_alloc&) {
                allocationFailure::disarm();
                fault = "memory that ran out hid the copy";
            }
            const bool failed = allocationFailure::failed();
            allocationFailure::disarm();
            if (!fault.empty()) {
                std::fprintf(stderr, "at allocation %zu: %s\n", k, fault.c_str());
                return 1;
            }
            if (!failed)
                return k > 0 ? 0 : 2;
        }
    });
    EXPECT_EQ(ended, 0);
}
