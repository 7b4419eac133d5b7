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
#include "replacementFile.h"
#include "saveTesting.h"

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orlun;
using namespace factFileTesting;
using namespace saveTesting;
using orlunTest::inChild;

namespace {

using kind = replacementFile::temporary;

// Runs body in a child process that is the first of a PID namespace of its
// own, where the process numbers of this one mean nothing; cannotRun where
// no such namespace may be made here.
int inAnotherPidNamespace(const std::function<int()>& body)
{
    return inChild([&] { return ::unshare(CLONE_NEWPID) == 0 ? inChild(body) : int(cannotRun); });
}

// A save of name in another process, in a PID namespace of its own when
// asked, that holds its temporary after its write until told to commit.
class heldSave {
public:
    heldSave(const std::string& name, bool ownNamespace)
    {
        if (::pipe(toChild_) != 0 || ::pipe(fromChild_) != 0)
            return;
        const auto body = [=, this] {
            ::close(toChild_[1]);
            ::close(fromChild_[0]);
            replacementFile replacement(name, kind::named);
            replacement.write("held");
            char go = 'w';
            if (::write(fromChild_[1], &go, 1) != 1 || ::read(toChild_[0], &go, 1) != 1)
                return int(otherError);
            replacement.commit();
            return int(saved);
        };
        // The parent learns only how it ended, through the waiting child.
        std::fflush(nullptr);
        child_ = ::fork();
        if (child_ == 0)
            ::_exit(ownNamespace ? inAnotherPidNamespace(body) : inChild(body));
        ::close(toChild_[0]);
        ::close(fromChild_[1]);
    }
    ~heldSave()
    {
        if (child_ > 0 && !ended_)
            ::kill(child_, SIGKILL), ::waitpid(child_, nullptr, 0);
        ::close(toChild_[1]);
        ::close(fromChild_[0]);
    }

    // Whether it has written and holds its temporary.
    bool holding()
    {
        char written = 0;
        return child_ > 0 && ::read(fromChild_[0], &written, 1) == 1;
    }

    // How it ended once told to commit.
    int commit()
    {
        const char go = 'c';
        if (::write(toChild_[1], &go, 1) != 1)
            return otherError;
        int status = 0;
        ::waitpid(child_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : otherError;
    }

private:
    int toChild_[2] = {-1, -1};
    int fromChild_[2] = {-1, -1};
    pid_t child_ = -1;
    bool ended_ = false;
};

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
    if (inAnotherPidNamespace([] { return int(saved); }) == cannotRun)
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
            replacementFile replacement(held, kind::named);
            replacement.write("held");
            EXPECT_EQ(inAnotherPidNamespace([&] { return save(other, "other"); }), saved);
            EXPECT_EQ(temporariesIn(folder).size(), 1u) << "the held temporary went";
            EXPECT_NO_THROW(replacement.commit());
        } else {
            heldSave holder(held, c.ownNamespace);
            ASSERT_TRUE(holder.holding());
            EXPECT_EQ(save(other, "other"), saved);
            EXPECT_EQ(temporariesIn(folder).size(), 1u) << "the held temporary went";
            EXPECT_EQ(holder.commit(), saved);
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
        replacementFile replacement(folder / "kb.txt", kind::named);
        replacement.write("killed");
        ::raise(SIGKILL);
        return 0;
    });
    ASSERT_EQ(ended, -SIGKILL);
    const auto killed = temporariesIn(folder);
    ASSERT_EQ(killed.size(), 1u);

    replacementFile running(folder / "held.txt", kind::named);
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
