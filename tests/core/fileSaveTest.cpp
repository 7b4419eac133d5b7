#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data_factFile.h"
#include "childProcess.h"
#include "factFileTesting.h"
#include "file.h"
#include "fileError.h"
#include "fileSave.h"
#include "attributeTesting.h"
#include "saveTesting.h"
#include "syscallFault.h"

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace orlun;
using namespace factFileTesting;
using orlunTest::inChild;
using namespace saveTesting;
using namespace attributeTesting;

namespace {

using kind = fileSave::temporary;

} // namespace

TEST(fileSave, aSaveKilledMidwayLeavesNothingBehind)
{
    scratchFolder folder;
    writeBytes(folder / "kb.txt", "old");
    const int ended = inChild([&] {
        fileSave replacement(folder / "kb.txt");
        replacement.write(std::string(1 << 20, 'x'));
        ::raise(SIGKILL);
        return 0;
    });
    EXPECT_EQ(ended, -SIGKILL);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
    EXPECT_EQ(readBytes(folder / "kb.txt"), "old");
    EXPECT_TRUE(fileSave(folder / "kb.txt").unnamed()) << "no unnamed temporary file on this file system";
}

TEST(fileSave, replacesOnlyOnCommitWithEitherKindOfTemporaryFile)
{
    for (kind k : {kind::unnamedWherePossible, kind::named}) {
        SCOPED_TRACE(k == kind::named ? "named" : "unnamed");
        scratchFolder folder;
        writeBytes(folder / "real.txt", "old");
        fs::permissions(folder / "real.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::create_symlink("real.txt", folder / "link.txt");
        {
            fileSave dropped(folder / "link.txt", k);
            dropped.write("dropped");
        }
        EXPECT_EQ(readBytes(folder / "real.txt"), "old");
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.txt", "real.txt"}));

        fileSave replacement(folder / "link.txt", k);
        EXPECT_EQ(replacement.unnamed(), k != kind::named);
        replacement.write("new ");
        replacement.write("content");
        EXPECT_EQ(readBytes(folder / "real.txt"), "old");
        replacement.commit();
        EXPECT_EQ(readBytes(folder / "real.txt"), "new content");
        EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
        EXPECT_EQ(fs::status(folder / "real.txt").permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.txt", "real.txt"}));
    }
}

TEST(fileSave, createsAFileThatDidNotExist)
{
    for (kind k : {kind::unnamedWherePossible, kind::named}) {
        scratchFolder folder;
        fileSave replacement(folder / "kb.txt", k);
        replacement.write("new");
        replacement.commit();
        EXPECT_EQ(readBytes(folder / "kb.txt"), "new");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
    }
}

// The rename needs write permission on the folder only, so without a check
// a read-only file was replaced, and the new one even kept the read-only mode.
// Root may write any file, so there the save runs as an ordinary user.
TEST(fileSave, aFileTheUserMayNotWriteIsNotReplaced)
{
    scratchFolder folder;
    const std::string name = folder / "kb.txt";
    writeBytes(name, "old");
    fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(ownedByTheOrdinaryUser(folder.path(), name));
    enum outcome { refused, saved, otherError, wrongError, notOrdinary };
    const int ended = inChild([&] {
        if (!becomeAnOrdinaryUser() || ::access(folder.path().c_str(), W_OK | X_OK) != 0)
            return int(notOrdinary);
        data_factFile kb(name);
        kb.append_frame("new", {});
        try {
            kb.save();
            return int(saved);
        } catch (const fileError& e) {
            return e.description() == std::string(fileError::cannotOpen) && e.fileName() == name &&
                           e.systemError() == EACCES
                       ? int(refused)
                       : int(wrongError);
        } catch (...) {
            return int(otherError);
        }
    });
    if (ended == notOrdinary)
        GTEST_SKIP() << "cannot save as an ordinary user here";
    EXPECT_EQ(ended, refused);
    EXPECT_EQ(readBytes(name), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
    EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(fileSave, whatIsNotARegularFileIsNotReplaced)
{
    scratchFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo.txt").c_str(), 0600), 0);
    try {
        fileSave replacement(folder / "fifo.txt");
        FAIL() << "replaced a FIFO";
    } catch (const fileError& e) {
        EXPECT_EQ(e.description(), fileError::cannotOpen);
        EXPECT_EQ(e.fileName(), folder / "fifo.txt");
    }
    EXPECT_TRUE(fs::is_fifo(folder / "fifo.txt"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"fifo.txt"});
}

// The default action of SIGXFSZ ended the program at a file size limit,
// instead of the save failing with the old file kept.
TEST(fileSave, aFileSizeLimitFailsTheSave)
{
    scratchFolder folder;
    const std::string name = folder / "kb.txt";
    writeBytes(name, "old");
    const int ended = inChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return save(name, std::string(1 << 20, 'x'), isError(fileError::cannotWrite, name, EFBIG));
    });
    EXPECT_EQ(ended, refused);
    EXPECT_EQ(readBytes(name), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
}

// A link whose file did not exist yet, or a loop of links, was replaced by a
// plain file.
TEST(fileSave, keepsEveryLink)
{
    scratchFolder folder;
    struct linkCase {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // name, what it points to; "@" is the folder
        std::string saved;                                      // what gets the content; empty where the save fails
        int reason;                                             // of the failure
    };
    const linkCase cases[] = {
        {"dangling relative link", {{"kb.txt", "real.txt"}}, "real.txt", 0},
        {"dangling absolute link", {{"kb.txt", "@/real.txt"}}, "real.txt", 0},
        {"chain of two, the second relative to its own folder",
         {{"kb.txt", "sub/middle.txt"}, {"sub/middle.txt", "real.txt"}},
         "sub/real.txt",
         0},
        {"loop", {{"kb.txt", "loop.txt"}, {"loop.txt", "kb.txt"}}, "", ELOOP},
        {"link into a missing folder", {{"kb.txt", "missing/real.txt"}}, "", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder.path());
        fs::create_directories(folder.path() / "sub");
        for (const auto& [name, to] : c.links)
            fs::create_symlink(to[0] == '@' ? folder.path().string() + to.substr(1) : to, folder / name);
        const std::string name = folder / "kb.txt";
        if (c.saved.empty())
            EXPECT_EQ(save(name, "new", isError(fileError::cannotOpen, name, c.reason)), refused);
        else {
            EXPECT_EQ(save(name, "new"), saved);
            EXPECT_EQ(readBytes(folder / c.saved), "new");
        }
        for (const auto& [link, to] : c.links)
            EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
        std::size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
            files += entry.is_symlink() || !entry.is_directory();
        EXPECT_EQ(files, c.links.size() + !c.saved.empty()) << "a link lost or a temporary file left";
    }
}

// In a folder the user may write but not read, opening the folder to sync it
// failed after the rename: the save was reported as failed although the new
// content stood in place. Root may read any folder.
TEST(fileSave, aFolderThatCannotBeReadTakesTheSave)
{
    scratchFolder folder;
    const std::string name = folder / "kb.txt";
    writeBytes(name, "old");
    ASSERT_TRUE(ownedByTheOrdinaryUser(folder.path(), name));
    fs::permissions(folder.path(), fs::perms::owner_write | fs::perms::owner_exec);
    const int ended = inChild([&] {
        if (!becomeAnOrdinaryUser() || ::access(folder.path().c_str(), R_OK) == 0)
            return int(cannotRun);
        return save(name, "new");
    });
    fs::permissions(folder.path(), fs::perms::owner_all);
    if (ended == cannotRun)
        GTEST_SKIP() << "cannot save as an ordinary user here";
    EXPECT_EQ(ended, saved);
    EXPECT_EQ(readBytes(name), "new");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
}

// A save made a new file, which took the saver's user and group: as root,
// another user's file became root's.
TEST(fileSave, keepsTheOwnerGroupAndModeOfAnotherUsersFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    scratchFolder folder;
    const std::string name = folder / "kb.txt";
    writeBytes(name, "old");
    ASSERT_EQ(::chown(name.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    const struct stat before = statusOf(name);
    EXPECT_EQ(save(name, "new"), saved);
    const struct stat after = statusOf(name);
    EXPECT_EQ(after.st_uid, nobody);
    EXPECT_EQ(after.st_gid, nobody);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes(name), "new");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
    EXPECT_NE(after.st_ino, before.st_ino) << "root may give a file any owner: the file is replaced whole";
}

// The new file lost the old one's extended attributes and access control
// list, and took the list that the folder's default gives a new file.
TEST(fileSave, keepsTheExtendedAttributesAndAccessList)
{
    scratchFolder folder;
    const std::string folderList =
        accessList({{userObj, 7, noId}, {user, 7, daemonUser}, {groupObj, 5, noId}, {mask, 7, noId}, {other, 5, noId}});
    if (::setxattr(folder.path().c_str(), "system.posix_acl_default", folderList.data(), folderList.size(), 0) != 0)
        GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
    struct attributeCase {
        const char* what;
        attributeMap attributes;
    };
    const attributeCase cases[] = {
        {"an attribute and an access list of its own",
         {{"user.orlun.note", std::string("kept\0here", 9)},
          {"system.posix_acl_access",
           accessList({{userObj, 6, noId}, {user, 4, daemonUser}, {groupObj, 4, noId}, {mask, 4, noId}, {other, 0, noId}})}}},
        {"none, in a folder whose default list a new file takes", {}},
        // Writing removes it, even as root.
        {"a file capability", {{"security.capability", fileCapability(1u << 10)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = folder / "kb.txt";
        fs::remove(name);
        writeBytes(name, "old");
        ASSERT_EQ(::removexattr(name.c_str(), "system.posix_acl_access"), 0) << "the folder's default list not taken";
        ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
        for (const auto& [attribute, value] : c.attributes)
            if (::setxattr(name.c_str(), attribute.c_str(), value.data(), value.size(), 0) != 0)
                GTEST_SKIP() << "cannot set " << attribute << " here: " << std::strerror(errno);
        const attributeMap before = extendedAttributesOf(name);
        const mode_t mode = statusOf(name).st_mode;
        EXPECT_EQ(save(name, "new"), saved);
        EXPECT_EQ(extendedAttributesOf(name), before);
        EXPECT_EQ(statusOf(name).st_mode, mode);
        EXPECT_EQ(readBytes(name), "new");
    }
}

// Writing clears the set-user-ID and set-group-ID bits of a file written by
// its owner, who holds no privileges.
TEST(fileSave, keepsTheSetIdBitsOfTheOwnersFile)
{
    scratchFolder folder;
    const std::string name = folder / "kb.txt";
    writeBytes(name, "old");
    ASSERT_TRUE(ownedByTheOrdinaryUser(folder.path(), name));
    ASSERT_EQ(::chmod(name.c_str(), 06750), 0);
    const int ended = inChild([&] { return becomeAnOrdinaryUser() ? save(name, "new") : int(cannotRun); });
    if (ended == cannotRun)
        GTEST_SKIP() << "cannot save as an ordinary user here";
    EXPECT_EQ(ended, saved);
    EXPECT_EQ(statusOf(name).st_mode & 07777, 06750u);
    EXPECT_EQ(readBytes(name), "new");
}

// A named temporary was made with the rights of a new file (0666 less the
// umask) and narrowed to the file's only afterwards: meanwhile anyone could
// open it, and read through that descriptor what the save then wrote. It is
// now the saver's alone until it gets the file's rights; the save here dies
// at the call that would give them.
TEST(fileSave, aTemporaryIsTheSaversAloneUntilItHasTheFilesRights)
{
    scratchFolder folder;
    const std::string name = folder / "kb.txt";
    writeBytes(name, "old");
    ASSERT_EQ(::chmod(name.c_str(), 0600), 0);
    const int ended = inChild([&] {
        ::umask(022);
        if (!orlunTest::killAtCall(SYS_fchown))
            return int(cannotRun);
        fileSave replacement(name, kind::named);
        replacement.write("secret");
        replacement.commit();
        return int(saved);
    });
    if (ended == cannotRun)
        GTEST_SKIP() << "no system call can be made to fail here";
    EXPECT_EQ(ended, -SIGSYS);
    EXPECT_EQ(readBytes(name), "old");
    const auto names = folder.names();
    ASSERT_EQ(names.size(), 2u) << "the killed save's temporary stays";
    const std::string temporary = names[0] == "kb.txt" ? names[1] : names[0];
    EXPECT_EQ(statusOf(folder / temporary).st_mode & 0777, 0600u);
}
