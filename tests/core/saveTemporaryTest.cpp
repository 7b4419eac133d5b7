// Which temporaries a save removes: those that no running save holds, told
// by the lock each save holds on its own, whatever process namespace or
// machine it runs in.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "childProcess.h"
#include "factFileTesting.h"
#include "pausedChild.h"
#include "fileSave.h"
#include "saveTesting.h"

#include <sys/stat.h>

using namespace orlun;
using namespace factFileTesting;
using namespace saveTesting;
using orlunTest::inChild;
using orlunTest::pausedChild;

namespace {

using kind = fileSave::temporary;

std::vector<std::string> temporariesIn(const scratchFolder& folder)
{
    std::vector<std::string> names = folder.names();
    std::erase_if(names, [](const std::string& name) { return !name.starts_with(".orlun-"); });
    return names;
}

} // namespace

// A save judged whether a temporary's save still ran by the process number
// in its name, seen in its own PID namespace: a save started in a container
// removed the temporary of a save running outside it (and on a machine with
// the same host name sharing the folder, likewise), which then failed.
TEST(saveTemporary, aRunningSavesTemporaryStaysWhereverTheOtherSaveRuns)
{
    if (pausedChild([](const auto&) { return int(saved); }, true).resume() == pausedChild::notRun)
        GTEST_SKIP() << "no PID namespace of its own may be made here";
    struct holderCase {
        const char* what;
        bool heldHere;     // by this process; else by another process
        bool ownNamespace; // of the process that does not hold it, or of the holder
    };
    const holderCase cases[] = {
        {"held here, the other save in another PID namespace", true, true},
        {"held in another PID namespace", false, true},
        {"held by another process", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratchFolder folder;
        const std::string held = folder / "kb.txt", other = folder / "other.txt";
        writeBytes(held, "old");
        if (c.heldHere) {
            fileSave replacement(held, kind::named);
            replacement.write("held");
            EXPECT_EQ(pausedChild([&](const auto&) { return save(other, "other"); }, true).resume(), saved);
            EXPECT_EQ(temporariesIn(folder).size(), 1u) << "the held temporary went";
            EXPECT_NO_THROW(replacement.commit());
        } else {
            // Holds its temporary after its write until let go on.
            pausedChild holder(
                [&](const std::function<void()>& pause) {
                    fileSave replacement(held, kind::named);
                    replacement.write("held");
                    pause();
                    replacement.commit();
                    return int(saved);
                },
                c.ownNamespace);
            ASSERT_TRUE(holder.paused());
            EXPECT_EQ(save(other, "other"), saved);
            EXPECT_EQ(temporariesIn(folder).size(), 1u) << "the held temporary went";
            EXPECT_EQ(holder.resume(), saved);
        }
        EXPECT_EQ(readBytes(held), "held");
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"kb.txt", "other.txt"}));
    }
}

// A save killed after naming its temporary left the whole knowledge base in
// a hidden file; the next save removes it, and nothing else.
TEST(saveTemporary, theNextSaveRemovesOnlyTemporariesThatNoSaveHolds)
{
    scratchFolder folder;
    writeBytes(folder / "kb.txt", "old");
    const int ended = inChild([&] {
        fileSave replacement(folder / "kb.txt", kind::named);
        replacement.write("killed");
        ::raise(SIGKILL);
        return 0;
    });
    ASSERT_EQ(ended, -SIGKILL);
    const auto killed = temporariesIn(folder);
    ASSERT_EQ(killed.size(), 1u);

    fileSave running(folder / "held.txt", kind::named);
    running.write("held");
    auto heldNames = temporariesIn(folder);
    std::erase(heldNames, killed[0]);
    ASSERT_EQ(heldNames.size(), 1u);

    // Names that no save of ours makes, and what only looks like a temporary.
    const std::vector<std::string> others = {".orlun-host-12-0.tmp", ".orlun-0123456789ABCDEF.tmp",
                                             ".orlun-0123456789abcdef0.tmp", "kb.txt.orlun-backup"};
    for (const auto& name : others)
        writeBytes(folder / name, "kept");
    const std::string link = ".orlun-00000000000000aa.tmp", fifo = ".orlun-00000000000000bb.tmp";
    fs::create_symlink("kb.txt", folder / link);
    ASSERT_EQ(::mkfifo((folder / fifo).c_str(), 0600), 0);

    EXPECT_EQ(save(folder / "kb.txt", "newer"), saved);
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {"kb.txt", heldNames[0], link, fifo});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names(), expected);
    EXPECT_EQ(readBytes(folder / "kb.txt"), "newer");
    EXPECT_NO_THROW(running.commit());
    EXPECT_EQ(readBytes(folder / "held.txt"), "held");
}
