// The locks between saves of one file: a save into the file itself (a member
// of the file's group saves) and one that replaces it (the owner or root
// saves) never both succeed, another program's lock is told from a save's,
// and a file that cannot be locked is not saved into.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "childProcess.h"
#include "factFileTesting.h"
#include "fileError.h"
#include "fileSave.h"
#include "inPlaceSaving.h"
#include "pausedChild.h"
#include "saveFailure.h"
#include "saveTesting.h"
#include "syscallFault.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace orlun;
using namespace factFileTesting;
using namespace saveTesting;
using namespace inPlaceSaving;
using orlunTest::pausedChild;

namespace {

constexpr int cannotFilter = 100;

struct otherLock {
    const char* what;
    int command;
    short type;
};

const otherLock otherLocks[] = {
    {"a reader's lock of its process", F_SETLK, F_RDLCK},
    {"a reader's lock of its open file", F_OFD_SETLK, F_RDLCK},
    {"a writer's lock of its open file", F_OFD_SETLK, F_WRLCK},
};

class saveLocks : public inPlaceSaving::groupFile {
protected:
    // The member saves into the file itself; the owner and root replace it.
    enum saver { member, owner, root };

    static const char* nameOf(saver s) { return s == member ? "the member" : s == owner ? "the owner" : "root"; }

    // Makes this process s; for a child process.
    bool become(saver s) const
    {
        switch (s) {
        case member:
            return group_.becomeAMember();
        case owner:
            return group_.becomeTheOwner();
        case root:
            return true;
        }
        return false;
    }

    // Runs body in a child process as s.
    int as(saver s, const std::function<int()>& body) const
    {
        return orlunTest::inChild([&] { return become(s) ? body() : int(cannotRun); });
    }

    // A refusal to save this file, for reason.
    std::function<bool(const fileError&)> refusedFor(const std::string& reason) const
    {
        return isError(fileError::cannotWrite, name_, reason);
    }

    // A save of content by s, held after the first half of it is written
    // until the test resumes it; it ends as save() does.
    std::unique_ptr<pausedChild> heldSave(saver s, const std::string& content,
                                          const std::function<bool(const fileError&)>& expected = {}) const
    {
        return std::make_unique<pausedChild>([=, this](const std::function<void()>& pause) {
            if (!become(s))
                return int(cannotRun);
            try {
                fileSave replacement(name_);
                replacement.write(content.substr(0, content.size() / 2));
                pause();
                replacement.write(content.substr(content.size() / 2));
                replacement.commit();
                return int(saved);
            } catch (const fileError& e) {
                return expected && expected(e) ? int(refused) : int(wrongError);
            } catch (...) {
                return int(otherError);
            }
        });
    }

    // A program that holds a lock of the whole file, one of its process
    // (F_SETLK) or of its open file (F_OFD_SETLK), until it is resumed.
    std::function<int(const std::function<void()>&)> lockHolder(int command, short type) const
    {
        return [=, this](const std::function<void()>& pause) {
            const int fd = ::open(name_.c_str(), (type == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
            struct flock whole{};
            whole.l_type = type;
            whole.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, command, &whole) != 0)
                return int(cannotRun);
            pause();
            return 0;
        };
    }

    // What a program that holds a lease of the file does once the kernel
    // asks it to let the file go.
    enum class whenAsked {
        letsGo,
        letsGoAfterAWhile,
        keepsIt,
        // While it keeps its lease of the file, another file takes the name, or none.
        putsAnotherFileInItsPlace,
        removesIt,
    };

    // A program that holds a lease of the file (F_RDLCK, F_WRLCK), as a file
    // server takes one for its client, until it is resumed, and does what
    // asked says when it is asked to let it go: at once, or a while after.
    std::function<int(const std::function<void()>&)> leaseHolder(int type, whenAsked asked) const
    {
        return [=, this](const std::function<void()>& pause) {
            leased = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
            holder = {asked, name_.c_str(), other_.c_str()};
            struct sigaction onAsked{}, afterAWhile{};
            onAsked.sa_handler = asked == whenAsked::keepsIt ? SIG_IGN
                                 : asked == whenAsked::letsGo ? +[](int) { holder.act(); }
                                                              : +[](int) {
                                                                    // Long after the save's first look.
                                                                    const itimerval later{{0, 0}, {0, 300000}};
                                                                    ::setitimer(ITIMER_REAL, &later, nullptr);
                                                                };
            afterAWhile.sa_handler = +[](int) { holder.act(); };
            onAsked.sa_flags = afterAWhile.sa_flags = SA_RESTART; // the pause goes on
            if (leased < 0 || ::sigaction(SIGIO, &onAsked, nullptr) != 0 ||
                ::sigaction(SIGALRM, &afterAWhile, nullptr) != 0 || ::fcntl(leased, F_SETLEASE, type) != 0)
                return int(cannotRun);
            pause();
            return 0;
        };
    }
    // For the lease holder's signal handlers.
    struct leaseHolding {
        whenAsked asked;
        const char* name;
        const char* other;
        void act() const
        {
            if (asked == whenAsked::putsAnotherFileInItsPlace)
                ::rename(other, name);
            else if (asked == whenAsked::removesIt)
                ::unlink(name);
            else
                ::fcntl(leased, F_SETLEASE, F_UNLCK);
        }
    };
    static inline int leased = -1;
    static inline leaseHolding holder{};

    // The file as lent again, holding the old content, and another program
    // that holds lock of it until resumed; null where it could not take it.
    std::unique_ptr<pausedChild> lockedByAnotherProgram(const otherLock& lock)
    {
        startAgain(old_);
        auto holding = std::make_unique<pausedChild>(lockHolder(lock.command, lock.type));
        return holding->paused() ? std::move(holding) : nullptr;
    }

    const std::string other_ = folder_ / "other.txt";
    const std::string second_ = "a second save's content";
    const std::string others_ = "what another program put there";
};

} // namespace

// A save that replaced the file took no lock: where it ran while a member
// saved into the file, it put its new file in the place of the one written
// into, and both were told "saved", though the member's content was lost.
// It is refused now while the save into the file runs, and leaves all as is.
TEST_F(saveLocks, aSaveIntoTheFileRefusesOneThatWouldReplaceIt)
{
    auto held = heldSave(member, boxAndCup);
    ASSERT_TRUE(held->paused());
    ASSERT_TRUE(marked()) << "not saved into the file itself";
    const std::string halfSaved = readBytes(name_);
    const ino_t inode = statusOf(name_).st_ino;
    const auto beside = folder_.names();
    for (const saver s : {owner, root}) {
        SCOPED_TRACE(nameOf(s));
        EXPECT_EQ(as(s, [&] { return save(name_, second_, refusedFor(saveFailure::beingSaved)); }), refused);
        EXPECT_EQ(readBytes(name_), halfSaved);
        EXPECT_EQ(statusOf(name_).st_ino, inode);
        EXPECT_TRUE(marked());
        EXPECT_EQ(folder_.names(), beside);
    }
    EXPECT_EQ(held->resume(), saved);
    expectTheFileAsBefore(boxAndCup);
    EXPECT_EQ(statusOf(name_).st_ino, inode);
    EXPECT_FALSE(marked());
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
}

// The other way round: a member's save into the file, begun while the owner's
// new file was being written, was told "saved" and then replaced by it. A
// reader is not held up by a save that replaces the file.
TEST_F(saveLocks, aSaveThatReplacesTheFileRefusesOneIntoIt)
{
    for (const saver s : {owner, root}) {
        SCOPED_TRACE(nameOf(s));
        startAgain(old_);
        const ino_t inode = statusOf(name_).st_ino;
        auto held = heldSave(s, boxAndCup);
        ASSERT_TRUE(held->paused());
        EXPECT_EQ(as(member, [&] { return save(name_, second_, refusedFor(saveFailure::beingSaved)); }), refused);
        expectTheFileAsBefore(old_);
        EXPECT_FALSE(marked());
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
        EXPECT_EQ(refusalToOpen(name_), "");
        EXPECT_EQ(held->resume(), saved);
        expectTheFileAsBefore(boxAndCup);
        EXPECT_NE(statusOf(name_).st_ino, inode) << "not replaced";
        EXPECT_FALSE(marked());
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
    }
}

// A program that heeds no lock replaced, moved or removed the file while a
// member saved into it: the save went on into a file that the name no longer
// led to, and said "saved" of content that no one would find there. The file
// it wrote holds the new content whole, so it keeps no copy or mark.
TEST_F(saveLocks, aSaveIntoAFileReplacedMeanwhileIsNotReportedSaved)
{
    const std::string other = folder_ / "other.txt", moved = folder_ / "moved.txt";
    struct otherCase {
        const char* what;
        std::function<bool()> act;     // what the other program does meanwhile
        std::vector<std::string> left; // the names in the folder afterwards
        std::string holder;            // one of them, and what it holds
        std::string content;
    };
    const otherCase cases[] = {
        {"a new file renamed over it",
         [&] {
             writeBytes(other, others_);
             return group_.give(other) && std::rename(other.c_str(), name_.c_str()) == 0;
         },
         {"kb.txt"}, name_, others_},
        {"moved away", [&] { return std::rename(name_.c_str(), moved.c_str()) == 0; }, {"moved.txt"}, moved,
         boxAndCup},
        {"removed", [&] { return ::unlink(name_.c_str()) == 0; }, {}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain(old_);
        auto held = heldSave(member, boxAndCup, refusedFor(saveFailure::replacedWhileSaved));
        ASSERT_TRUE(held->paused());
        ASSERT_TRUE(c.act());
        EXPECT_EQ(held->resume(), refused);
        EXPECT_EQ(folder_.names(), c.left) << "a copy or temporary is left";
        if (!c.holder.empty()) {
            EXPECT_EQ(readBytes(c.holder), c.content);
            EXPECT_FALSE(marked(c.holder));
        }
    }
}

// The file was replaced between a save's opening it and its lock: the save
// wrote into the file that no name led to any more, and said "saved". The
// replacement comes at the lock's very call, which the hook holds meanwhile.
TEST_F(saveLocks, aFileReplacedBeforeItsLockIsNotSavedInto)
{
    const std::string other = folder_ / "other.txt";
    writeBytes(other, others_);
    ASSERT_TRUE(group_.give(other));
    const int old = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(old, 0);
    const int ended = asAGroupMember([&] {
        const auto replaceAtTheLock = [&, replaced = false](const seccomp_data& call) mutable {
            if (!replaced && call.args[1] == std::uint64_t(F_OFD_SETLK))
                replaced = std::rename(other.c_str(), name_.c_str()) == 0;
            return 0;
        };
        if (!orlunTest::hookCalls({SYS_fcntl}, replaceAtTheLock))
            return cannotFilter;
        return save(name_, boxAndCup, refusedFor(saveFailure::replacedWhileSaved));
    });
    if (ended == cannotFilter) {
        ::close(old);
        GTEST_SKIP() << "no seccomp hook may be installed here";
    }
    EXPECT_EQ(ended, refused);
    expectTheFileAsBefore(others_);
    EXPECT_FALSE(marked());
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
    std::string before(old_.size() + 1, '\0');
    EXPECT_EQ(::pread(old, before.data(), before.size(), 0), ssize_t(old_.size()));
    EXPECT_EQ(before.substr(0, old_.size()), old_);
    EXPECT_LT(::fgetxattr(old, mark, nullptr, 0), 0) << "the replaced file was marked";
    ::close(old);
}

// Any lock of the file was taken for a save of ours: a program that merely
// read the file under a read lock of the whole of it had a save into the file
// refused at once as "being saved", and one that wrote it under a write lock
// had readers of ours refused so too. The save now waits a little, then
// names another program's lock; readers of ours and a save that replaces the
// file pay it no heed.
TEST_F(saveLocks, anotherProgramsLockIsNotTakenForASave)
{
    using namespace std::chrono_literals;
    for (const auto& c : otherLocks) {
        SCOPED_TRACE(c.what);
        const auto holding = lockedByAnotherProgram(c);
        ASSERT_TRUE(holding);
        EXPECT_EQ(asAGroupMember([&] {
                      return save(name_, boxAndCup, refusedFor(saveFailure::lockedByAnotherProgram),
                                  fileSave::temporary::unnamedWherePossible, 50ms);
                  }),
                  refused);
        expectTheFileAsBefore(old_);
        EXPECT_FALSE(marked());
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
        EXPECT_EQ(refusalToOpen(name_), "");
        EXPECT_EQ(as(owner, [&] { return save(name_, boxAndCup); }), saved);
        expectTheFileAsBefore(boxAndCup);
        EXPECT_EQ(holding->resume(), 0);
    }
}

// Another program lets its lock go within a moment, as a reader does once it
// has read the file: a save into the file was refused rather than waiting.
TEST_F(saveLocks, aSaveIntoTheFileWaitsForAProgramThatLetsGo)
{
    using namespace std::chrono_literals;
    for (const auto& c : otherLocks) {
        SCOPED_TRACE(c.what);
        startAgain(old_);
        // It lets go by itself: a thread here that let it go would run as the
        // save's process is forked.
        pausedChild holding([&, holder = lockHolder(c.command, c.type)](const std::function<void()>& pause) {
            return holder([&] {
                pause();
                std::this_thread::sleep_for(200ms);
            });
        });
        ASSERT_TRUE(holding.paused());
        holding.goOn();
        EXPECT_EQ(asAGroupMember([&] { return save(name_, boxAndCup); }), saved);
        EXPECT_EQ(holding.resume(), 0);
        expectTheFileAsBefore(boxAndCup);
        EXPECT_FALSE(marked());
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
    }
}

// Where the file could not be locked (no lock service: ENOLCK; locks that
// the file system does not keep: EINVAL; any other failure), a save into the
// file went on unlocked, where another save could overlap it and readers
// could not tell that it ran. It is refused before it writes anything; a
// save that replaces the file needs no lock, and goes on.
TEST_F(saveLocks, aFileThatCannotBeLockedIsNotSavedInto)
{
    for (const int error : {ENOLCK, EINVAL, EIO}) {
        for (const saver s : {member, owner, root}) {
            // A named temporary is locked too, with the same outcome.
            for (const auto k : {fileSave::temporary::unnamedWherePossible, fileSave::temporary::named}) {
                SCOPED_TRACE(std::string(nameOf(s)) + ", " + std::strerror(error) +
                             (k == fileSave::temporary::named ? ", named" : ""));
                startAgain(old_);
                const int ended = as(s, [&] {
                    if (!orlunTest::failCall(SYS_fcntl, error, 1, F_OFD_SETLK))
                        return cannotFilter;
                    return save(name_, boxAndCup, refusedFor(saveFailure::cannotLock(error)), k);
                });
                if (ended == cannotFilter)
                    GTEST_SKIP() << "no seccomp filter may be installed here";
                EXPECT_EQ(ended, s == member ? refused : saved);
                expectTheFileAsBefore(s == member ? old_ : boxAndCup);
                EXPECT_FALSE(marked());
                EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
            }
        }
    }
}

// Where no lock can be taken, a temporary left by a killed save cannot be told
// from a running save's: a save that removed it there could take the new file
// from under another save. It stays until a save that can lock comes.
TEST_F(saveLocks, aTemporaryIsRemovedOnlyByASaveThatCanLockIt)
{
    ASSERT_EQ(as(owner,
                 [&] {
                     fileSave replacement(name_, fileSave::temporary::named);
                     replacement.write(boxAndCup);
                     ::raise(SIGKILL);
                     return 0;
                 }),
              -SIGKILL);
    const auto beside = folder_.names();
    ASSERT_EQ(beside.size(), 2u) << "no temporary left";
    for (const saver s : {member, owner, root}) {
        SCOPED_TRACE(nameOf(s));
        const int ended = as(s, [&] {
            if (!orlunTest::failCall(SYS_fcntl, ENOLCK, 1, F_OFD_SETLK))
                return cannotFilter;
            return save(name_, boxAndCup, refusedFor(saveFailure::cannotLock(ENOLCK)));
        });
        if (ended == cannotFilter)
            GTEST_SKIP() << "no seccomp filter may be installed here";
        EXPECT_EQ(ended, s == member ? refused : saved);
        EXPECT_EQ(folder_.names(), beside);
    }
    EXPECT_EQ(as(owner, [&] { return save(name_, second_); }), saved);
    expectTheFileAsBefore(second_);
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
}

// A save into a file of which another program held a read lease (file
// servers take them for their clients) was refused at once with "Resource
// temporarily unavailable". The kernel asks that program to let the file go:
// the save waits for it a little, then says so. A write lease keeps out even
// the opening that tells whether the file may be written, and was refused
// at once: it is waited for as well. Where the name means another file once
// the lease is let go, or none, the save says so and leaves that be.
TEST_F(saveLocks, anotherProgramsLeaseIsWaitedForAndToldAsSuch)
{
    using namespace std::chrono_literals;
    struct leaseCase {
        const char* what;
        int type;
        whenAsked asked;
        const char* refusal; // the description, or null where it is saved
        const char* reason;
        std::vector<std::string> left; // in the folder afterwards
        std::string content;           // of the file called as the file, where left
    };
    const std::vector<std::string> theFile = {"kb.txt"};
    const leaseCase cases[] = {
        {"a read lease let go when asked", F_RDLCK, whenAsked::letsGo, nullptr, nullptr, theFile, boxAndCup},
        {"a read lease let go a while after", F_RDLCK, whenAsked::letsGoAfterAWhile, nullptr, nullptr, theFile,
         boxAndCup},
        {"a read lease kept", F_RDLCK, whenAsked::keepsIt, fileError::cannotWrite,
         saveFailure::leasedByAnotherProgram, theFile, old_},
        {"a write lease let go a while after", F_WRLCK, whenAsked::letsGoAfterAWhile, nullptr, nullptr, theFile,
         boxAndCup},
        {"a write lease kept", F_WRLCK, whenAsked::keepsIt, fileError::cannotOpen,
         saveFailure::leasedByAnotherProgram, theFile, old_},
        {"another file put in its place meanwhile", F_RDLCK, whenAsked::putsAnotherFileInItsPlace,
         fileError::cannotWrite, saveFailure::replacedWhileSaved, theFile, others_},
        {"removed meanwhile", F_RDLCK, whenAsked::removesIt, fileError::cannotWrite, saveFailure::replacedWhileSaved,
         {}, ""},
    };
    skippedCases skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain(old_);
        writeBytes(other_, others_);
        ASSERT_TRUE(group_.give(other_));
        pausedChild holding(leaseHolder(c.type, c.asked));
        if (!holding.paused()) {
            skipped.add(c.what, "no lease may be taken here (fs.leases-enable)");
            continue;
        }
        const bool waited = c.asked != whenAsked::keepsIt;
        const int ended = asAGroupMember([&] {
            return save(name_, boxAndCup, c.refusal ? isError(c.refusal, name_, c.reason) : nullptr,
                        fileSave::temporary::unnamedWherePossible, waited ? 10s : 100ms);
        });
        EXPECT_EQ(ended, c.refusal ? refused : saved);
        // Before the file is read here, which a kept write lease would hold up.
        EXPECT_EQ(holding.resume(), 0);
        auto left = folder_.names();
        std::erase(left, "other.txt");
        EXPECT_EQ(left, c.left);
        if (!c.left.empty()) {
            EXPECT_EQ(readBytes(name_), c.content);
            EXPECT_FALSE(marked());
        }
    }
    if (skipped.any())
        GTEST_SKIP() << skipped.why();
}

// Opening or merging a file of which another program holds a write lease
// said "Resource temporarily unavailable" at once. The kernel has asked that
// program to let the file go: it is waited for a moment, then told as such.
TEST_F(saveLocks, aWriteLeaseIsWaitedForByReadersAndToldAsSuch)
{
    struct readerCase {
        const char* what;
        whenAsked asked;
        bool merge;
        std::string refusal; // empty where it is read
    };
    const readerCase cases[] = {
        {"opened, let go a while after", whenAsked::letsGoAfterAWhile, false, ""},
        {"merged, let go a while after", whenAsked::letsGoAfterAWhile, true, ""},
        {"opened, kept", whenAsked::keepsIt, false, fileError::leasedWhileOpened},
        {"merged, kept", whenAsked::keepsIt, true, fileError::leasedWhileOpened},
    };
    skippedCases skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain(boxAndCup);
        pausedChild holding(leaseHolder(F_WRLCK, c.asked));
        if (!holding.paused()) {
            skipped.add(c.what, "no lease may be taken here (fs.leases-enable)");
            continue;
        }
        EXPECT_EQ(refusalToOpen(name_, c.merge), c.refusal);
        EXPECT_EQ(holding.resume(), 0);
    }
    if (skipped.any())
        GTEST_SKIP() << skipped.why();
}
