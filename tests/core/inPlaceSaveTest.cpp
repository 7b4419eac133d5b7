// Saves into the file itself: a member of the file's group saves a file that
// another user owns, in a folder of that owner, so that a new file could not
// be given that owner.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "attributeTesting.h"
#include "childProcess.h"
#include "data_factFile.h"
#include "factFileTesting.h"
#include "file.h"
#include "fileError.h"
#include "pausedChild.h"
#include "fileSave.h"
#include "inPlaceSaving.h"
#include "saveFailure.h"
#include "saveTesting.h"
#include "syscallFault.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace orlun;
using namespace factFileTesting;
using namespace saveTesting;
using namespace attributeTesting;
using namespace inPlaceSaving;
using orlunTest::pausedChild;

namespace {

using kind = fileSave::temporary;

class saveInPlace : public inPlaceSaving::groupFile {};

} // namespace

// The copy was the saver's alone (mode 0600): the file's owner and group
// could not read it, and moving it back gave the file to the saver. It gets
// the file's group and rights now, as far as the saver may give them, and
// never more than the file gave: not the list that the folder's default
// gives a new file, where the file has none.
TEST_F(saveInPlace, aKilledSaveLeavesTheOldContentInACopyForTheFilesGroup)
{
    const std::string fileList =
        accessList({{userObj, 6, noId}, {user, 4, daemonUser}, {groupObj, 6, noId}, {mask, 6, noId}, {other, 0, noId}});
    const std::string gamesMayWrite =
        accessList({{userObj, 7, noId}, {user, 6, games}, {groupObj, 7, noId}, {mask, 7, noId}, {other, 0, noId}});
    struct copyCase {
        const char* what;
        gid_t group; // of the file; 0: "users"
        mode_t mode;
        std::string list;        // the file's access control list, if any
        std::string folderList;  // the folder's default list, if any
        gid_t copyGroup;         // 0: "users"
        mode_t copyMode;
    };
    const copyCase cases[] = {
        {"the file's group and rights", 0, 0660, "", "", 0, 0660},
        {"a group the saver is not in: the rights that others have, where its group has them too", daemonUser, 0646,
         "", "", nobody, 0604},
        {"an access control list", 0, 0660, fileList, "", 0, 0660},
        {"a folder whose default list gives another user more than the file does", 0, 0660, "", gamesMayWrite, 0,
         0660},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name_, old_);
        ::removexattr(name_.c_str(), "system.posix_acl_access");
        ASSERT_TRUE(group_.give(name_));
        ASSERT_EQ(::chown(name_.c_str(), static_cast<uid_t>(-1), c.group ? c.group : group_.users()), 0);
        ASSERT_EQ(::chmod(name_.c_str(), c.mode), 0);
        if (!c.list.empty() &&
            ::setxattr(name_.c_str(), "system.posix_acl_access", c.list.data(), c.list.size(), 0) != 0)
            GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
        if (!c.folderList.empty() && ::setxattr(folder_.path().c_str(), "system.posix_acl_default",
                                                c.folderList.data(), c.folderList.size(), 0) != 0)
            GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
        cutSave(name_, "partly new");
        const std::string copy = theCopy();
        EXPECT_EQ(readBytes(copy), old_);
        const struct stat status = statusOf(copy);
        EXPECT_EQ(status.st_uid, nobody);
        EXPECT_EQ(status.st_gid, c.copyGroup ? c.copyGroup : group_.users());
        EXPECT_EQ(status.st_mode & 07777, c.copyMode);
        attributeMap fileAttributes = extendedAttributesOf(name_);
        EXPECT_EQ(fileAttributes.erase(mark), 1u) << "the file does not tell that its save was cut";
        EXPECT_EQ(extendedAttributesOf(copy), fileAttributes);
        ::removexattr(folder_.path().c_str(), "system.posix_acl_default");
        fs::remove(copy);
        ASSERT_EQ(::removexattr(name_.c_str(), mark), 0);
    }
}

// The copy may hold the only good content left by a save that was killed.
TEST_F(saveInPlace, aFileCutByAnUnfinishedSaveIsNotSavedIntoAgain)
{
    cutSave(name_, "partly new");
    const std::string copy = theCopy();
    const int ended = asAGroupMember([&] {
        return save(name_, "new", [&](const fileError& e) {
            return e.description() == std::string(fileError::cannotWrite) && e.fileName() == name_ &&
                   e.systemText().find("unfinished save") != std::string::npos && namesTheCopy(e.systemText(), copy);
        });
    });
    EXPECT_EQ(ended, refused);
    expectTheFileAsBefore("partly newt of the file");
    EXPECT_EQ(readBytes(copy), old_);
    EXPECT_EQ(copies().size(), 1u);
}

// The file keeps its owner, group and mode whichever way the save ends, and
// a failed save puts the old content back.
TEST_F(saveInPlace, savesIntoTheFileItself)
{
    struct saveCase {
        const char* what;
        std::string old;
        std::size_t size; // of the new content
        bool limited;     // by a file size limit of 4096 bytes
        bool commit;
        int expected;
    };
    const std::string old = "old content of the file";
    const saveCase cases[] = {
        {"shorter content", old, 5, false, true, saved},
        {"longer content", old, 1000, false, true, saved},
        {"the new content passes the file size limit", old, 1 << 20, true, true, refused},
        {"the copy of the old content passes the limit", std::string(8192, 'o'), 10, true, true, refused},
        {"the save is dropped uncommitted", old, 100, false, false, dropped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name_, c.old);
        const std::string content(c.size, 'n');
        const int ended = asAGroupMember([&] {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = c.limited ? 4096 : limit.rlim_max;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                fileSave replacement(name_);
                replacement.write(content);
                if (c.commit)
                    replacement.commit();
                return c.commit ? int(saved) : int(dropped);
            } catch (const fileError& e) {
                return isError(fileError::cannotWrite, name_, EFBIG)(e) ? int(refused) : int(wrongError);
            }
        });
        EXPECT_EQ(ended, c.expected);
        expectTheFileAsBefore(c.expected == saved ? content : c.old);
        EXPECT_FALSE(marked());
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
    }
}

// The copy was made under its own name and then filled: a save killed
// meanwhile left part of the old content, or none, under the name that says
// "the old content". The kill comes at the write that passes a file size
// limit, whose signal the save leaves to the handler set here.
TEST_F(saveInPlace, aSaveKilledWhileItCopiesLeavesNoCopy)
{
    const std::string old(8192, 'o');
    struct killCase {
        const char* what;
        rlim_t limit;
        kind k;
    };
    const killCase cases[] = {
        {"at the copy's first byte", 0, kind::unnamedWherePossible},
        {"halfway through the copy", 4096, kind::unnamedWherePossible},
        {"at the copy's first byte, named", 0, kind::named},
        {"halfway through the copy, named", 4096, kind::named},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name_, old);
        const int ended = asAGroupMember([&] {
            struct sigaction killed{};
            killed.sa_handler = +[](int) { ::raise(SIGKILL); };
            const rlimit limit{c.limit, c.limit};
            if (::sigaction(SIGXFSZ, &killed, nullptr) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return int(cannotRun);
            fileSave replacement(name_, c.k);
            return int(dropped);
        });
        EXPECT_EQ(ended, -SIGKILL);
        expectTheFileAsBefore(old);
        EXPECT_FALSE(marked());
        EXPECT_TRUE(copies().empty());
        EXPECT_EQ(folder_.names().size(), c.k == kind::named ? 2u : 1u) << "the named temporary of the copy stays";
        // The next save takes it away.
        EXPECT_EQ(asAGroupMember([&] { return save(name_, "new"); }), saved);
        expectTheFileAsBefore("new");
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
    }
}

// Cut short after some of its writes, a save in place left a file that holds
// the new content's start and the old content's end: where the records kept
// their places, it opened as a knowledge base. The copy was looked for
// beside one name of the file only, so its other names opened the mix.
TEST_F(saveInPlace, aCutFileIsNeitherOpenedNorMergedThroughAnyOfItsNames)
{
    std::string edited = boxAndCup;
    edited.replace(edited.find("red"), 3, "tin");
    edited.replace(edited.find("tan"), 3, "jet");
    const std::string firstLine = edited.substr(0, edited.find('\n') + 1);
    writeBytes(name_, boxAndCup);
    cutSave(name_, firstLine);
    ASSERT_EQ(readBytes(name_), firstLine + boxAndCup.substr(boxAndCup.find('\n') + 1)) << "the file holds the mix";
    const std::string copy = theCopy();
    fs::create_directories(folder_.path() / "elsewhere");
    const std::string link = folder_ / "link.txt", sameFolder = folder_ / "hard.txt",
                      otherFolder = folder_ / "elsewhere/hard.txt";
    fs::create_symlink("kb.txt", link);
    fs::create_hard_link(name_, sameFolder);
    fs::create_hard_link(name_, otherFolder);
    for (const std::string& name : {name_, link, sameFolder, otherFolder}) {
        SCOPED_TRACE(name);
        for (const bool merge : {false, true}) {
            data_factFile kb(name);
            if (merge)
                kb.append_frame("held", {});
            const std::string before = textOf(kb);
            bool read = false;
            try {
                file::consult(name, kb, [&](int fd, char* into, std::size_t n) {
                    read = true;
                    return ::read(fd, into, n);
                });
                ADD_FAILURE() << "read the file that an unfinished save cut";
            } catch (const fileError& e) {
                EXPECT_EQ(e.description(), fileError::cannotRead);
                EXPECT_EQ(e.fileName(), name);
                EXPECT_TRUE(namesTheCopy(e.systemText(), copy)) << e.userMessage();
                EXPECT_NE(e.systemText().find("keep the one you want and remove the copy"), std::string::npos);
            }
            EXPECT_FALSE(read);
            EXPECT_EQ(textOf(kb), before);
        }
    }
    // Once the copy is removed, the file is the user's choice.
    fs::remove(copy);
    data_factFile kb(otherFolder);
    EXPECT_NO_THROW(file::consult(otherFolder, kb));
    EXPECT_EQ(kb.frameCount(), 2u);
}

// Whether a file was cut was told by a name beside it: a copy that a whole
// save since made stale, or a name that any user could plant in a shared
// folder, refused the file and asked its user to put that content back.
TEST_F(saveInPlace, aNameBesideTheFileWithoutItsMarkBlocksNothing)
{
    struct nameCase {
        const char* what;
        std::function<void()> leave; // what stands beside the file afterwards
    };
    const std::string fixedName = name_ + ".orlun-backup", copyLike = name_ + ".0123456789abcdef.orlun-backup";
    // A mark as a save sets it, for copy, as the copy of a file named file in copy's folder.
    const auto markAsIfCut = [&](const std::string& copy, const std::string& file) {
        const struct stat status = statusOf(copy);
        const fs::path where = copy;
        std::string value = "1";
        for (const std::string& field : {std::to_string(status.st_ino), std::to_string(status.st_uid),
                                         where.filename().string(), where.parent_path().string(), file})
            value.append(1, '\0').append(field);
        ASSERT_EQ(::setxattr(name_.c_str(), mark, value.data(), value.size(), 0), 0);
    };
    const nameCase cases[] = {
        {"a copy of a cut save, after the owner saved the file whole",
         [&] {
             cutSave(name_, "partly new");
             ASSERT_EQ(save(name_, boxAndCup), saved);
             ASSERT_EQ(copies().size(), 1u);
         }},
        {"the copy of a save that could not remove it",
         [&] {
             ASSERT_EQ(asAGroupMember([&] {
                           if (!orlunTest::failCall(SYS_unlinkat, EACCES) || !orlunTest::failCall(SYS_unlink, EACCES))
                               return int(cannotRun);
                           return save(name_, boxAndCup);
                       }),
                       saved);
             ASSERT_EQ(copies().size(), 1u);
         }},
        {"a dangling link planted in a shared folder",
         [&] {
             fs::create_symlink("nowhere", fixedName);
             ASSERT_EQ(::lchown(fixedName.c_str(), games, games), 0);
         }},
        {"a FIFO planted there",
         [&] {
             for (const std::string& planted : {fixedName, copyLike}) {
                 ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
                 ASSERT_EQ(::lchown(planted.c_str(), games, games), 0);
             }
         }},
        {"a file of another user's planted there",
         [&] {
             for (const std::string& planted : {fixedName, copyLike}) {
                 writeBytes(planted, "planted");
                 ASSERT_EQ(::chown(planted.c_str(), games, games), 0);
             }
         }},
        // Whoever may write the file may mark it: a mark must not make the
        // file's user take some other file for its old content.
        {"a mark naming another user's file beside it",
         [&] {
             const std::string secret = folder_ / "secret.txt";
             writeBytes(secret, "secret");
             ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
             markAsIfCut(secret, "kb.txt");
         }},
        {"a mark naming a file elsewhere", [&] { markAsIfCut("/etc/hostname", "hostname"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain(boxAndCup);
        ASSERT_EQ(::chmod(folder_.path().c_str(), 01777), 0);
        c.leave();
        const auto beside = folder_.names();
        EXPECT_EQ(refusalToOpen(name_), "");
        EXPECT_EQ(refusalToOpen(name_, true), "");
        EXPECT_EQ(asAGroupMember([&] { return save(name_, "new"); }), saved);
        expectTheFileAsBefore("new");
        EXPECT_EQ(folder_.names(), beside) << "what stood beside the file changed";
    }
}

// Two saves into one file at once: the second copied a mix of the first's
// start and the old content's end, and put that back, or left it in its copy
// as "the content from before", when it failed. Now the second is refused
// while the first runs, and opening says why the file is not read.
TEST_F(saveInPlace, savesIntoOneFileNeverOverlap)
{
    const std::string first(8192, 'f');
    const auto heldSave = [&] {
        return std::make_unique<pausedChild>([&](const std::function<void()>& pause) {
            if (!group_.becomeAMember())
                return int(cannotRun);
            fileSave replacement(name_);
            replacement.write(first.substr(0, 4096));
            pause();
            replacement.write(first.substr(4096));
            replacement.commit();
            return int(saved);
        });
    };
    auto held = heldSave();
    ASSERT_TRUE(held->paused());
    EXPECT_EQ(asAGroupMember([&] {
                  return save(name_, "second", isError(fileError::cannotWrite, name_, saveFailure::beingSaved));
              }),
              refused);
    EXPECT_EQ(refusalToOpen(name_), saveFailure::beingSaved);
    EXPECT_EQ(held->resume(), saved);
    expectTheFileAsBefore(first);
    EXPECT_FALSE(marked());
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});

    // A save that begins while the file is read.
    writeBytes(name_, boxAndCup);
    data_factFile kb(name_);
    held.reset();
    try {
        file::consult(name_, kb, [&](int fd, char* into, std::size_t n) {
            if (!held) {
                held = heldSave();
                EXPECT_TRUE(held->paused());
            }
            return ::read(fd, into, n);
        });
        ADD_FAILURE() << "read while it was saved";
    } catch (const fileError& e) {
        EXPECT_EQ(e.systemText(), saveFailure::beingSaved);
    }
    EXPECT_EQ(kb.frameCount(), 0u);
    EXPECT_EQ(held->resume(), saved);
    expectTheFileAsBefore(first);
}

// Where the file system keeps no extended attributes, nothing could tell
// afterwards that a save into the file was cut short: such a save is not
// begun. The file system's refusal is made here by the calls themselves.
TEST_F(saveInPlace, aFileThatCannotBeMarkedIsNotSavedInto)
{
    const int ended = asAGroupMember([&] {
        if (!orlunTest::failCall(SYS_fgetxattr, ENOTSUP) || !orlunTest::failCall(SYS_fsetxattr, ENOTSUP))
            return int(cannotRun);
        return save(name_, "new", isError(fileError::cannotWrite, name_, saveFailure::cannotMark));
    });
    EXPECT_EQ(ended, refused);
    expectTheFileAsBefore(old_);
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
}

// Where the member may write and search the folder but not read it, the
// folder could not be opened for its flush, and the copy's name was left
// unflushed without a word: after a crash the file could be half written
// with no copy. The whole file system is flushed instead, and a save whose
// copy cannot be made to last is not made.
TEST_F(saveInPlace, theCopysNameIsOnTheDiskEvenWhereTheFolderMayNotBeRead)
{
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0730), 0);
    for (const bool flushFails : {true, false}) {
        SCOPED_TRACE(flushFails ? "the flush fails" : "the flush succeeds");
        writeBytes(name_, old_);
        const int ended = asAGroupMember([&] {
            if (::access(folder_.path().c_str(), R_OK) == 0)
                return int(cannotRun);
            if (flushFails && !orlunTest::failCall(SYS_syncfs, EIO))
                return int(cannotRun);
            return save(name_, "new", isError(fileError::cannotWrite, name_, EIO));
        });
        EXPECT_EQ(ended, flushFails ? refused : saved);
        expectTheFileAsBefore(flushFails ? old_ : "new");
        EXPECT_FALSE(marked());
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
    }
}

// Where the old content could not be put back into the file, a save that
// failed on a write said nothing of how to put back the copy that now held
// it, and one that an exception ended said nothing at all. The limit on the
// file size, lowered once the save has begun, lets the copy be made and the
// putting back fail.
TEST_F(saveInPlace, anOldContentThatCannotBePutBackIsNamedInTheError)
{
    const std::string old(8192, 'o');
    for (const bool abandoned : {false, true}) {
        SCOPED_TRACE(abandoned ? "abandoned after an exception" : "a write fails");
        writeBytes(name_, old);
        const int ended = asAGroupMember([&] {
            try {
                fileSave replacement(name_);
                replacement.write("new");
                const rlimit limit{4096, 4096};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                if (abandoned)
                    replacement.abandon();
                else
                    replacement.write(std::string(8192, 'n'));
                return int(dropped);
            } catch (const fileError& e) {
                return e.description() == std::string(fileError::cannotWrite) && e.fileName() == name_ &&
                               e.systemText().starts_with(std::strerror(EFBIG)) &&
                               namesTheCopy(e.systemText(), theCopy())
                           ? int(refused)
                           : int(wrongError);
            }
        });
        EXPECT_EQ(ended, refused);
        EXPECT_EQ(readBytes(theCopy()), old);
        EXPECT_EQ(statusOf(name_).st_uid, group_.owner());
        EXPECT_TRUE(marked()) << "the file does not tell that it may hold part of the save";
        EXPECT_NE(refusalToOpen(name_).find("unfinished save"), std::string::npos);
        fs::remove(theCopy());
    }
}

// The copy's name passed the length limit of a name, so that a file named
// near the limit could not be saved in place at all. Its copy gets a shorter
// name, cut between characters.
TEST_F(saveInPlace, aFileNamedNearTheLengthLimitIsSavedInPlace)
{
    std::string accents;
    for (int i = 0; i < 120; ++i)
        accents += "\xC3\xA9"; // é, which the shorter name must not cut in two
    const std::vector<std::string> names = {std::string(250, 'k'), "kk" + accents + ".txt"};
    for (const std::string& base : names) {
        SCOPED_TRACE(base.size());
        const std::string name = folder_ / base, sibling = folder_ / (base.substr(0, base.size() - 1) + "x");
        for (const std::string& each : {name, sibling}) {
            writeBytes(each, old_);
            ASSERT_TRUE(group_.give(each));
        }
        EXPECT_EQ(asAGroupMember([&] { return save(name, "new"); }), saved);
        EXPECT_EQ(readBytes(name), "new");
        EXPECT_EQ(statusOf(name).st_uid, group_.owner());

        cutSave(name, "partly new");
        const std::string copy = fs::path(theCopy()).filename().string();
        EXPECT_LE(copy.size(), 255u);
        const std::size_t kept = copy.size() - std::string(".0123456789abcdef.orlun-backup").size();
        EXPECT_EQ(copy.substr(0, kept), base.substr(0, kept));
        EXPECT_NE(static_cast<unsigned char>(base[kept]) & 0xC0, 0x80) << "a character cut in two";
        EXPECT_EQ(readBytes(folder_ / copy), "new");
        EXPECT_NE(refusalToOpen(name).find("unfinished save"), std::string::npos);
        // The other file, whose copy's name would start the same, is not held up.
        EXPECT_EQ(asAGroupMember([&] { return save(sibling, "new"); }), saved);
        fs::remove(folder_ / copy);
        fs::remove(name);
        fs::remove(sibling);
    }
}

// Whether a new file could keep the owner was judged from the saver's
// capabilities alone. Where the kernel refused the owner all the same (a
// member mapped to root in a user namespace that does not map the owner;
// root on a server that squashes root), every save failed at the end with
// "Invalid argument" or "Operation not permitted", where it had been saved
// into the file itself before. Now the refusal itself sends the save there.
TEST_F(saveInPlace, aSaveWhoseNewFileIsRefusedTheOwnerGoesIntoTheFile)
{
    constexpr int unavailable = 100;
    struct refusalCase {
        const char* what;
        bool member;
        std::function<bool()> refuse;
        const char* unavailableHere;
    };
    const refusalCase cases[] = {
        {"a member mapped to root in a user namespace", true, enterAUserNamespace,
         "no user namespace may be made here"},
        {"root, whom the file's server refuses the owner", false,
         [] { return orlunTest::failCall(SYS_fchown, EPERM); }, "no seccomp filter may be installed here"},
    };
    skippedCases skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name_, old_);
        ASSERT_TRUE(group_.give(name_));
        const ino_t inode = statusOf(name_).st_ino;
        const auto body = [&] {
            if (!c.refuse())
                return unavailable;
            if (c.member && ::geteuid() != 0)
                return int(cannotRun);
            return save(name_, boxAndCup);
        };
        const int ended = c.member ? asAGroupMember(body) : orlunTest::inChild(body);
        if (ended == unavailable) {
            skipped.add(c.what, c.unavailableHere);
            continue;
        }
        EXPECT_EQ(ended, saved);
        expectTheFileAsBefore(boxAndCup);
        EXPECT_EQ(statusOf(name_).st_ino, inode) << "not saved into the file itself";
        EXPECT_FALSE(marked());
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
    }
    if (skipped.any())
        GTEST_SKIP() << skipped.why();
}

namespace {

// Whether the user games may open name for reading.
bool gamesMayRead(const std::string& name)
{
    return orlunTest::inChild([&] {
        if (!becomeGames())
            return 2;
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        return fd >= 0 ? 1 : 0;
    }) == 1;
}

} // namespace

// The copy got the file's permission bits before its access control list:
// in between, a user whom the list denies and the others' bits allow could
// open it, and keep reading the old content through that descriptor. A save
// killed at each call that gives the copy its rights shows the rights it had
// at that moment, in the temporary that the kill leaves.
TEST_F(saveInPlace, theCopyIsNeverOpenToSomeoneTheFilesListDenies)
{
    const std::string gamesDenied =
        accessList({{userObj, 6, noId}, {user, 0, games}, {groupObj, 6, noId}, {mask, 6, noId}, {other, 4, noId}});
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0771), 0) << "others may search the folder";
    for (const long call : {SYS_fchown, SYS_fsetxattr, SYS_fchmod}) {
        SCOPED_TRACE(call);
        startAgain(old_);
        if (::setxattr(name_.c_str(), "system.posix_acl_access", gamesDenied.data(), gamesDenied.size(), 0) != 0)
            GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
        ASSERT_FALSE(gamesMayRead(name_));
        const int ended = asAGroupMember([&] {
            if (!orlunTest::killAtCall(call))
                return int(cannotRun);
            return save(name_, "new", {}, kind::named);
        });
        ASSERT_EQ(ended, -SIGSYS);
        EXPECT_EQ(readBytes(name_), old_);
        auto names = folder_.names();
        std::erase(names, "kb.txt");
        ASSERT_EQ(names.size(), 1u) << "the killed save's temporary stays";
        EXPECT_FALSE(gamesMayRead(folder_ / names[0])) << names[0];
    }
}

namespace {

// Fills the room that name has for extended attributes, with smaller and
// smaller values until not even a short one fits; false where the file
// system gives a file room for any number of them.
bool attributeRoomFilled(const std::string& name)
{
    int count = 0;
    for (std::size_t size = 1024; size >= 8; size /= 2)
        while (count < 10000) {
            const std::string attribute = "user.fill" + std::to_string(count++), value(size, 'f');
            if (::setxattr(name.c_str(), attribute.c_str(), value.data(), value.size(), 0) != 0)
                break;
        }
    return count < 10000;
}

} // namespace

// The file's room for extended attributes was full, and the save said "No
// space left on device" though the disk had room. The room is filled here
// as far as the file system lets it, and, where it lets it hold more than
// that, the call that sets the mark says so.
TEST_F(saveInPlace, aFileWithNoRoomForTheMarkIsNotSavedIntoAndSaysWhy)
{
    struct roomCase {
        const char* what;
        bool filled;
    };
    for (const roomCase& c : {roomCase{"the file's attributes fill their room", true},
                              roomCase{"the file system says it is full", false}}) {
        SCOPED_TRACE(c.what);
        startAgain(old_);
        if (c.filled && !attributeRoomFilled(name_))
            GTEST_SKIP() << "the file system gives a file room for any number of attributes";
        const auto before = extendedAttributesOf(name_);
        const int ended = asAGroupMember([&] {
            // The mark alone: a mark of its size fits on the copy.
            const auto markRefused = [](const seccomp_data& call) {
                return std::strcmp(reinterpret_cast<const char*>(call.args[1]), mark) == 0 ? ENOSPC : 0;
            };
            if (!c.filled && !orlunTest::hookCalls({SYS_fsetxattr}, markRefused))
                return int(cannotRun);
            return save(name_, "new", isError(fileError::cannotWrite, name_, saveFailure::noRoomForMark));
        });
        EXPECT_EQ(ended, refused);
        expectTheFileAsBefore(old_);
        EXPECT_EQ(extendedAttributesOf(name_), before);
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
    }
}

// A save of no new bytes only truncates the file, and that alone left the
// old content in the copy only; yet where the flush after the truncation
// failed, the copy was removed and the file left empty.
TEST_F(saveInPlace, aTruncationAloneCountsAsTouchingTheFile)
{
    const struct stat file = statusOf(name_);
    const int ended = asAGroupMember([&] {
        int flushes = 0;
        const bool hooked = orlunTest::hookCalls({SYS_fsync}, [&](const seccomp_data& call) {
            struct stat flushed{};
            if (::fstat(static_cast<int>(call.args[0]), &flushed) != 0 || flushed.st_dev != file.st_dev ||
                flushed.st_ino != file.st_ino)
                return 0;
            // The first flush of the file is the mark's, the second the commit's.
            return ++flushes == 2 ? EIO : 0;
        });
        if (!hooked)
            return int(cannotRun);
        try {
            fileSave nothingNew(name_);
            nothingNew.commit();
            return int(saved);
        } catch (const fileError& e) {
            return isError(fileError::cannotWrite, name_, EIO)(e) ? int(refused) : int(wrongError);
        }
    });
    EXPECT_EQ(ended, refused);
    expectTheFileAsBefore(old_);
    EXPECT_FALSE(marked());
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
}

// Whether to save into the file, and the rights of its copy, came from one
// look-up of the name, and the file written from another: a file put in its
// place between the two was written into, and its old content copied with
// the rights of the file before it. Here the other file takes the name just
// before the save opens it.
TEST_F(saveInPlace, theFileWrittenIsTheFileWhoseRightsTheCopyGets)
{
    const std::string other = folder_ / "other.txt", othersContent = "the other file's content";
    writeBytes(other, othersContent);
    ASSERT_TRUE(group_.give(other));
    ASSERT_EQ(::chmod(name_.c_str(), 0664), 0) << "the file that the name means at first gives others more";
    const int ended = asAGroupMember([&] {
        bool swapped = false;
        const bool hooked = orlunTest::hookCalls({SYS_openat}, [&](const seccomp_data& call) {
            const char* opened = reinterpret_cast<const char*>(call.args[1]);
            if (!swapped && std::strcmp(opened, "kb.txt") == 0 && (call.args[2] & O_ACCMODE) == O_RDWR) {
                swapped = true;
                ::rename(other.c_str(), name_.c_str());
            }
            return 0;
        });
        if (!hooked)
            return int(cannotRun);
        fileSave replacement(name_);
        replacement.write("partly new");
        ::raise(SIGKILL);
        return int(dropped);
    });
    ASSERT_EQ(ended, -SIGKILL);
    EXPECT_EQ(readBytes(name_), "partly new" + othersContent.substr(10));
    const std::string copy = theCopy();
    EXPECT_EQ(readBytes(copy), othersContent);
    EXPECT_EQ(statusOf(copy).st_mode & 0777, 0660u) << "the copy has the rights of a file it does not copy";
}

// Where the file system has no rename that refuses to replace, the copy is
// named by a link instead. A rename there would put the copy in place of a
// file that another program made under the copy's name meanwhile; that
// file must stay, and the copy take another name.
TEST_F(saveInPlace, aCopyNamedWithoutRenameReplacesNoFile)
{
    const std::string planted = "made under the copy's name";
    const int ended = asAGroupMember([&] {
        bool made = false;
        const bool hooked = orlunTest::hookCalls({SYS_renameat2}, [&](const seccomp_data& call) {
            if (!made) {
                made = true;
                const int fd = ::openat(static_cast<int>(call.args[2]), reinterpret_cast<const char*>(call.args[3]),
                                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                if (fd >= 0 && ::write(fd, planted.data(), planted.size()) >= 0)
                    ::close(fd);
            }
            return EINVAL;
        });
        if (!hooked)
            return int(cannotRun);
        return save(name_, boxAndCup, {}, kind::named);
    });
    EXPECT_EQ(ended, saved);
    expectTheFileAsBefore(boxAndCup);
    auto names = folder_.names();
    std::erase(names, "kb.txt");
    ASSERT_EQ(names.size(), 1u) << "the file made under the copy's name is gone";
    EXPECT_TRUE(names[0].ends_with(".orlun-backup"));
    EXPECT_EQ(readBytes(folder_ / names[0]), planted);
}

// Any failure to give the new file the old one's rights sent the save into
// the file itself: a full disk, a quota, an I/O error, attributes that could
// not be read. Such a save took the weaker way without need, and where it
// was then refused, the message blamed the mark or the lock. Only a refusal
// of what a new file cannot keep (its owner, group, mode, an attribute of a
// kind that the kernel gives it not, or attributes that cannot be read
// whole) sends it there now; any other failure fails the save with its own
// cause, and leaves the file and its folder as they were. The owner saves,
// with an attribute of the team's on the file.
TEST_F(saveInPlace, onlyARefusalOfTheRightsSendsTheSaveIntoTheFile)
{
    const std::string team = "user.team", teamValue = "blue";
    // Fails the setting of the team's attribute alone, wherever it is set.
    const auto teamRefused = [&](int error) {
        return [=] {
            return orlunTest::hookCalls({SYS_fsetxattr}, [=](const seccomp_data& call) {
                return team == reinterpret_cast<const char*>(call.args[1]) ? error : 0;
            });
        };
    };
    struct causeCase {
        const char* what;
        std::function<bool()> fault;
        int error;
        bool intoTheFile;
    };
    const causeCase cases[] = {
        {"no room for the attribute", teamRefused(ENOSPC), ENOSPC, false},
        {"a quota reached", teamRefused(EDQUOT), EDQUOT, false},
        {"an I/O error as the owner is given", [] { return orlunTest::failCall(SYS_fchown, EIO); }, EIO, false},
        {"an I/O error as the mode is given", [] { return orlunTest::failCall(SYS_fchmod, EIO); }, EIO, false},
        {"the old file's attributes cannot be listed", [] { return orlunTest::failCall(SYS_flistxattr, EIO); }, EIO,
         false},
        {"the file system keeps no such attribute on a new file", teamRefused(EOPNOTSUPP), 0, true},
        {"the attribute is refused to this user", teamRefused(EPERM), 0, true},
        {"the attribute is refused by a security module", teamRefused(EACCES), 0, true},
        // A new file cannot take what cannot be read; the file itself keeps it.
        {"the old file's attributes are too many to list", [] { return orlunTest::failCall(SYS_flistxattr, E2BIG); },
         0, true},
    };
    for (const auto& c : cases) {
        for (const auto k : {kind::unnamedWherePossible, kind::named}) {
            SCOPED_TRACE(std::string(c.what) + (k == kind::named ? ", named" : ""));
            startAgain(old_);
            ASSERT_EQ(::setxattr(name_.c_str(), team.c_str(), teamValue.data(), teamValue.size(), 0), 0);
            const ino_t inode = statusOf(name_).st_ino;
            const int ended = orlunTest::inChild([&] {
                if (!group_.becomeTheOwner() || !c.fault())
                    return int(cannotRun);
                return save(name_, boxAndCup, isError(fileError::cannotWrite, name_, c.error), k);
            });
            EXPECT_EQ(ended, c.intoTheFile ? saved : refused);
            expectTheFileAsBefore(c.intoTheFile ? boxAndCup : old_);
            if (c.intoTheFile) {
                EXPECT_EQ(statusOf(name_).st_ino, inode) << "not saved into the file itself";
            }
            EXPECT_EQ(extendedAttributesOf(name_), (attributeMap{{team, teamValue}}));
            EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
        }
    }
}

// Whether the disk had room was judged by the blocks that anyone may use: on
// a disk whose other blocks are kept for root, root's save into a file with
// no room left for the mark was told that the disk was full. Root may use
// those blocks, and is told that the file has no room. The disk is an ext4
// image of the test's own, with half its blocks kept for root, and the rest
// filled by the file's owner; root saves into the file, as where its server
// squashes root.
TEST_F(saveInPlace, aFileWithNoRoomForTheMarkIsToldSoWhereOnlyRootsBlocksAreLeft)
{
    const std::string image = folder_ / "disk.img", top = folder_ / "disk", name = top + "/kb.txt";
    fs::create_directory(top);
    const auto told = toldByAChild([&]() -> std::vector<std::string> {
        if (const std::string why = mountedExt4Image(image, top, 16, "-b 1024 -m 50"); !why.empty())
            return {"skip", why};
        writeBytes(name, old_);
        if (::chown(top.c_str(), group_.owner(), group_.users()) != 0 || ::chmod(top.c_str(), 0770) != 0 ||
            !group_.give(name) || !attributeRoomFilled(name))
            return {"cannot make the file"};
        const int filled = orlunTest::inChild([&] {
            return group_.becomeTheOwner() && filledUp(top + "/filler") ? 0 : int(cannotRun);
        });
        struct statvfs disk{};
        if (filled != 0 || ::statvfs(top.c_str(), &disk) != 0 || disk.f_bavail != 0 || disk.f_bfree == 0)
            return {"cannot fill the disk but for root's blocks"};
        const auto before = extendedAttributesOf(name);
        const int ended = orlunTest::inChild([&] {
            if (!orlunTest::failCall(SYS_fchown, EPERM))
                return int(cannotRun);
            return save(name, "new", isError(fileError::cannotWrite, name, saveFailure::noRoomForMark));
        });
        return whatTheSaveLeft(ended, name, before, top);
    });
    if (!told.empty() && told[0] == "skip")
        GTEST_SKIP() << told.at(1);
    expectTheSaveLeft(told, refused, old_, {"filler", "kb.txt", "lost+found"});
}

// Whether the disk had room for the mark was judged by who the saver was:
// root, by its number or its capability to pass limits, was taken to have
// the blocks kept for root. But root of a user namespace (`unshare -r`) has
// neither in the eyes of the file system, and on a disk full but for those
// blocks it was told to remove extended attributes from a file that had
// none. The file system is asked now. games, as root of a namespace of its
// own, saves a file of another user's on an ext4 image with half its blocks
// kept for root and no room for attributes in the inode; the disk fills
// just as the file is marked, and where a few blocks are freed again, the
// same save goes through.
TEST_F(saveInPlace, aDiskFullForRootOfAUserNamespaceIsToldSo)
{
    struct diskCase {
        const char* what;
        off_t freed; // bytes of the filler given back once it has filled the disk
        int ended;
        std::string content;
    };
    const diskCase cases[] = {
        {"full but for the blocks kept for root", 0, refused, old_},
        {"with four blocks freed", 4096, saved, "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratchFolder folder;
        const std::string image = folder / "disk.img", top = folder / "disk", name = top + "/kb.txt";
        fs::create_directory(top);
        const auto told = toldByAChild([&]() -> std::vector<std::string> {
            if (const std::string why = mountedExt4Image(image, top, 16, "-b 1024 -I 128 -m 50"); !why.empty())
                return {"skip", why};
            writeBytes(name, old_);
            if (::chown(top.c_str(), games, games) != 0 || ::chown(name.c_str(), group_.owner(), group_.owner()) != 0 ||
                ::chmod(name.c_str(), 0666) != 0)
                return {"cannot make the file"};
            const int ended = orlunTest::inChild([&] {
                if (!becomeGames() || !enterAUserNamespace())
                    return int(cannotRun);
                const std::string filler = top + "/filler";
                const auto fillAtTheMark = [&, filled = false](const seccomp_data& call) mutable {
                    if (!filled && std::strcmp(reinterpret_cast<const char*>(call.args[1]), mark) == 0) {
                        filled = true;
                        if (!filledUp(filler) || ::truncate(filler.c_str(), fs::file_size(filler) - c.freed) != 0)
                            return EIO;
                    }
                    return 0;
                };
                if (!orlunTest::hookCalls({SYS_fsetxattr}, fillAtTheMark))
                    return int(cannotRun);
                return save(name, "new", isError(fileError::cannotWrite, name, ENOSPC));
            });
            return whatTheSaveLeft(ended, name, {}, top);
        });
        if (!told.empty() && told[0] == "skip")
            GTEST_SKIP() << told.at(1);
        expectTheSaveLeft(told, c.ended, c.content, {"filler", "kb.txt", "lost+found"});
    }
}

// A mark names the folder of the file, and where the file system gives a
// file's attributes one block, a folder's path of some 4 KB leaves no room
// for it however few attributes the file has: the save asked to remove
// extended attributes, even from a file that had none. It says now that the
// path is too long. The folder is on an ext4 image of 4 KB blocks.
TEST_F(saveInPlace, aMarkTooLongForTheFileSystemIsToldSo)
{
    struct fileCase {
        const char* what;
        attributeMap attributes;
    };
    const fileCase cases[] = {
        {"a file with no attributes", {}},
        {"a file with attributes of its own", {{"user.team", std::string(200, 't')}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratchFolder folder;
        const std::string image = folder / "disk.img", top = folder / "disk";
        fs::create_directory(top);
        std::string deep = top;
        while (deep.size() < 4000)
            deep += "/" + std::string(std::min<std::size_t>(200, 4000 - deep.size()), 'd');
        const std::string name = deep + "/kb.txt";
        const auto told = toldByAChild([&]() -> std::vector<std::string> {
            if (const std::string why = mountedExt4Image(image, top, 16, "-b 4096"); !why.empty())
                return {"skip", why};
            fs::create_directories(deep);
            writeBytes(name, old_);
            for (const auto& [attribute, value] : c.attributes)
                if (::setxattr(name.c_str(), attribute.c_str(), value.data(), value.size(), 0) != 0)
                    return {"cannot make the file"};
            if (!group_.lend(deep, name).empty())
                return {"cannot lend the file"};
            const int ended = group_.asAGroupMember(
                [&] { return save(name, "new", isError(fileError::cannotWrite, name, saveFailure::markTooLong)); });
            return whatTheSaveLeft(ended, name, c.attributes, deep);
        });
        if (!told.empty() && told[0] == "skip")
            GTEST_SKIP() << told.at(1);
        expectTheSaveLeft(told, refused, old_, {"kb.txt"});
    }
}
