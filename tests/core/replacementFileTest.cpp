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
#include "replacementFile.h"
#include "saveTesting.h"

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace orlun;
using namespace factFileTesting;
using orlunTest::inChild;
using namespace saveTesting;

namespace {

using kind = replacementFile::temporary;

using attributeMap = std::map<std::string, std::string>;

attributeMap extendedAttributesOf(const std::string& name)
{
    attributeMap all;
    std::string names(65536, '\0');
    const ssize_t listed = ::llistxattr(name.c_str(), names.data(), names.size());
    EXPECT_GE(listed, 0) << std::strerror(errno);
    for (std::size_t at = 0; listed > 0 && at < static_cast<std::size_t>(listed); at = names.find('\0', at) + 1) {
        const char* attribute = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t size = ::lgetxattr(name.c_str(), attribute, value.data(), value.size());
        EXPECT_GE(size, 0) << attribute;
        value.resize(static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
        all[attribute] = value;
    }
    return all;
}

void putLittleEndian(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An access control list as the kernel keeps it: a version, then entries of
// tag, permissions and ID.
std::string accessList(std::initializer_list<std::array<std::uint32_t, 3>> entries)
{
    std::string list;
    putLittleEndian(list, 2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        putLittleEndian(list, tag, 2);
        putLittleEndian(list, permissions, 2);
        putLittleEndian(list, id, 4);
    }
    return list;
}

// A file capability as the kernel keeps it: the revision, then the permitted
// and inheritable sets.
std::string fileCapability(std::uint64_t permitted)
{
    std::string capability;
    for (const std::uint32_t word : {0x02000000u, std::uint32_t(permitted), std::uint32_t(permitted >> 32), 0u, 0u})
        putLittleEndian(capability, word, 4);
    return capability;
}

enum aclTag : std::uint32_t { userObj = 1, user = 2, groupObj = 4, mask = 0x10, other = 0x20 };
constexpr std::uint32_t noId = 0xFFFFFFFF;
constexpr uid_t daemonUser = 1;

} // namespace

TEST(replacementFile, aSaveKilledMidwayLeavesNothingBehind)
{
    scratchFolder folder;
    writeBytes(folder / "kb.txt", "old");
    const int ended = inChild([&] {
        replacementFile replacement(folder / "kb.txt");
        replacement.write(std::string(1 << 20, 'x'));
        ::raise(SIGKILL);
        return 0;
    });
    EXPECT_EQ(ended, -SIGKILL);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
    EXPECT_EQ(readBytes(folder / "kb.txt"), "old");
    EXPECT_TRUE(replacementFile(folder / "kb.txt").unnamed()) << "no unnamed temporary file on this file system";
}

TEST(replacementFile, replacesOnlyOnCommitWithEitherKindOfTemporaryFile)
{
    for (kind k : {kind::unnamedWherePossible, kind::named}) {
        SCOPED_TRACE(k == kind::named ? "named" : "unnamed");
        scratchFolder folder;
        writeBytes(folder / "real.txt", "old");
        fs::permissions(folder / "real.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::create_symlink("real.txt", folder / "link.txt");
        {
            replacementFile dropped(folder / "link.txt", k);
            dropped.write("dropped");
        }
        EXPECT_EQ(readBytes(folder / "real.txt"), "old");
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.txt", "real.txt"}));

        replacementFile replacement(folder / "link.txt", k);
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

TEST(replacementFile, createsAFileThatDidNotExist)
{
    for (kind k : {kind::unnamedWherePossible, kind::named}) {
        scratchFolder folder;
        replacementFile replacement(folder / "kb.txt", k);
        replacement.write("new");
        replacement.commit();
        EXPECT_EQ(readBytes(folder / "kb.txt"), "new");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
    }
}

// The rename needs write permission on the folder only, so without a check
// a read-only file was replaced, and the new one even kept the read-only mode.
// Root may write any file, so there the save runs as an ordinary user.
TEST(replacementFile, aFileTheUserMayNotWriteIsNotReplaced)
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

TEST(replacementFile, whatIsNotARegularFileIsNotReplaced)
{
    scratchFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo.txt").c_str(), 0600), 0);
    try {
        replacementFile replacement(folder / "fifo.txt");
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
TEST(replacementFile, aFileSizeLimitFailsTheSave)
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
TEST(replacementFile, keepsEveryLink)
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
TEST(replacementFile, aFolderThatCannotBeReadTakesTheSave)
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
TEST(replacementFile, keepsTheOwnerGroupAndModeOfAnotherUsersFile)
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
TEST(replacementFile, keepsTheExtendedAttributesAndAccessList)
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
TEST(replacementFile, keepsTheSetIdBitsOfTheOwnersFile)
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


// A member of the file's group saves a file that another user owns, in a
// folder of that owner: the new file cannot be given that owner, so the save
// goes into the file itself.
class replacementFileInPlace : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(name_, old_);
        if (const std::string why = group_.lend(folder_.path(), name_); !why.empty())
            GTEST_SKIP() << why;
    }

    int asAGroupMember(const std::function<int()>& body) const { return group_.asAGroupMember(body); }

    // Killed after the first write of content, as the group member.
    void cutSave(const std::string& name, const std::string& content) const
    {
        const int ended = asAGroupMember([&] {
            replacementFile replacement(name);
            replacement.write(content);
            ::raise(SIGKILL);
            return 0;
        });
        ASSERT_EQ(ended, -SIGKILL);
    }

    void expectTheFileAsBefore(const std::string& content) const
    {
        const struct stat status = statusOf(name_);
        EXPECT_EQ(status.st_uid, group_.owner());
        EXPECT_EQ(status.st_gid, group_.users());
        EXPECT_EQ(status.st_mode & 07777, 0660u);
        EXPECT_EQ(readBytes(name_), content);
    }

    static bool namesTheCopy(const fileError& e, const std::string& copy)
    {
        return e.systemText().find(copy) != std::string::npos &&
               e.systemText().find("copy its content into the file") != std::string::npos;
    }

    scratchFolder folder_;
    sharedWithAGroup group_;
    const std::string name_ = folder_ / "kb.txt";
    const std::string copy_ = name_ + ".orlun-backup";
    const std::string old_ = "old content of the file";
};

// The copy was the saver's alone (mode 0600): the file's owner and group
// could not read it, and moving it back gave the file to the saver. It gets
// the file's group and rights now, as far as the saver may give them, and
// never more than the file gave.
TEST_F(replacementFileInPlace, aKilledSaveLeavesTheOldContentInACopyForTheFilesGroup)
{
    const std::string fileList =
        accessList({{userObj, 6, noId}, {user, 4, daemonUser}, {groupObj, 6, noId}, {mask, 6, noId}, {other, 0, noId}});
    struct copyCase {
        const char* what;
        gid_t group; // of the file; 0: "users"
        mode_t mode;
        std::string list; // its access control list, if any
        gid_t copyGroup;  // 0: "users"
        mode_t copyMode;
    };
    const copyCase cases[] = {
        {"the file's group and rights", 0, 0660, "", 0, 0660},
        {"a group the saver is not in: the rights that others have, where its group has them too", daemonUser, 0646,
         "", nobody, 0604},
        {"an access control list", 0, 0660, fileList, 0, 0660},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name_, old_);
        ASSERT_TRUE(group_.give(name_));
        ASSERT_EQ(::chown(name_.c_str(), static_cast<uid_t>(-1), c.group ? c.group : group_.users()), 0);
        ASSERT_EQ(::chmod(name_.c_str(), c.mode), 0);
        if (!c.list.empty() &&
            ::setxattr(name_.c_str(), "system.posix_acl_access", c.list.data(), c.list.size(), 0) != 0)
            GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
        cutSave(name_, "partly new");
        EXPECT_EQ(readBytes(copy_), old_);
        const struct stat copy = statusOf(copy_);
        EXPECT_EQ(copy.st_uid, nobody);
        EXPECT_EQ(copy.st_gid, c.copyGroup ? c.copyGroup : group_.users());
        EXPECT_EQ(copy.st_mode & 07777, c.copyMode);
        EXPECT_EQ(extendedAttributesOf(copy_), extendedAttributesOf(name_));
        EXPECT_EQ(folder_.names(), (std::vector<std::string>{"kb.txt", "kb.txt.orlun-backup"}));
        fs::remove(copy_);
    }
}

// The copy may hold the only good content left by a save that was killed.
TEST_F(replacementFileInPlace, aCopyInTheWayRefusesTheSave)
{
    writeBytes(copy_, "the only good copy");
    const int ended = asAGroupMember([&] {
        return save(name_, "new", [&](const fileError& e) {
            return e.description() == std::string(fileError::cannotWrite) && e.fileName() == name_ &&
                   e.systemText().find("unfinished save") != std::string::npos && namesTheCopy(e, copy_);
        });
    });
    EXPECT_EQ(ended, refused);
    expectTheFileAsBefore(old_);
    EXPECT_EQ(readBytes(copy_), "the only good copy");
    EXPECT_EQ(folder_.names(), (std::vector<std::string>{"kb.txt", "kb.txt.orlun-backup"}));
}

// The file keeps its owner, group and mode whichever way the save ends, and
// a failed save puts the old content back.
TEST_F(replacementFileInPlace, savesIntoTheFileItself)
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
                replacementFile replacement(name_);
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
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
    }
}

// The copy was made under its own name and then filled: a save killed
// meanwhile left part of the old content, or none, under the name that says
// "the old content". The kill comes at the write that passes a file size
// limit, whose signal the save leaves to the handler set here.
TEST_F(replacementFileInPlace, aSaveKilledWhileItCopiesLeavesNoCopy)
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
            replacementFile replacement(name_, c.k);
            return int(dropped);
        });
        EXPECT_EQ(ended, -SIGKILL);
        expectTheFileAsBefore(old);
        auto names = folder_.names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "kb.txt.orlun-backup"), 0);
        EXPECT_EQ(names.size(), c.k == kind::named ? 2u : 1u) << "the named temporary of the copy stays";
        // The next save takes it away.
        EXPECT_EQ(asAGroupMember([&] { return save(name_, "new"); }), saved);
        expectTheFileAsBefore("new");
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"kb.txt"});
    }
}

// Cut short after some of its writes, a save in place left a file that
// holds the new content's start and the old content's end: where the
// records kept their places, it opened as a knowledge base, with no word of
// the copy beside it that holds the content from before.
TEST_F(replacementFileInPlace, aFileBesideItsCopyIsNeitherOpenedNorMerged)
{
    const std::string old = "frame(\"box\", [s(f(\"color\", \"red\"), 0.9, native)]).\n"
                            "frame(\"cup\", [s(f(\"color\", \"tan\"), 0.9, native)]).\n";
    std::string edited = old;
    edited.replace(edited.find("red"), 3, "tin");
    edited.replace(edited.find("tan"), 3, "jet");
    writeBytes(name_, old);
    cutSave(name_, edited.substr(0, edited.find('\n') + 1));
    ASSERT_EQ(readBytes(name_), edited.substr(0, edited.find('\n') + 1) + old.substr(old.find('\n') + 1))
        << "the file holds the mix";
    const std::string link = folder_ / "link.txt";
    fs::create_symlink("kb.txt", link);
    for (const std::string& name : {name_, link}) {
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
                ADD_FAILURE() << "read beside its copy";
            } catch (const fileError& e) {
                EXPECT_EQ(e.description(), fileError::cannotRead);
                EXPECT_EQ(e.fileName(), name);
                EXPECT_TRUE(namesTheCopy(e, copy_)) << e.userMessage();
                EXPECT_NE(e.systemText().find("keep the one you want and remove the copy"), std::string::npos);
            }
            EXPECT_FALSE(read);
            EXPECT_EQ(textOf(kb), before);
        }
    }
    // Once the copy is removed, the file is the user's choice.
    fs::remove(copy_);
    data_factFile kb(name_);
    EXPECT_NO_THROW(file::consult(name_, kb));
    EXPECT_EQ(kb.frameCount(), 2u);
}

// Where the old content could not be put back into the file, a save that
// failed on a write said nothing of how to put back the copy that now held
// it, and one that an exception ended said nothing at all. The limit on the
// file size, lowered once the save has begun, lets the copy be made and the
// putting back fail.
TEST_F(replacementFileInPlace, anOldContentThatCannotBePutBackIsNamedInTheError)
{
    const std::string old(8192, 'o');
    for (const bool abandoned : {false, true}) {
        SCOPED_TRACE(abandoned ? "abandoned after an exception" : "a write fails");
        writeBytes(name_, old);
        const int ended = asAGroupMember([&] {
            try {
                replacementFile replacement(name_);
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
                               e.systemText().starts_with(std::strerror(EFBIG)) && namesTheCopy(e, copy_)
                           ? int(refused)
                           : int(wrongError);
            }
        });
        EXPECT_EQ(ended, refused);
        EXPECT_EQ(readBytes(copy_), old);
        EXPECT_EQ(statusOf(name_).st_uid, group_.owner());
        fs::remove(copy_);
    }
}

// The copy's name passed the length limit of a name, so that a file named
// near the limit could not be saved in place at all. Its copy gets a shorter
// name that still tells it from the copy of any other file.
TEST_F(replacementFileInPlace, aFileNamedNearTheLengthLimitIsSavedInPlace)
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
        std::vector<std::string> copies;
        for (const auto& entry : folder_.names())
            if (entry.ends_with(".orlun-backup"))
                copies.push_back(entry);
        ASSERT_EQ(copies.size(), 1u);
        const std::string& copy = copies[0];
        EXPECT_LE(copy.size(), 255u);
        const std::size_t kept = copy.size() - std::string("-0123456789abcdef.orlun-backup").size();
        EXPECT_EQ(copy.substr(0, kept), base.substr(0, kept));
        EXPECT_NE(static_cast<unsigned char>(base[kept]) & 0xC0, 0x80) << "a character cut in two";
        EXPECT_EQ(readBytes(folder_ / copy), "new");
        data_factFile kb(name);
        EXPECT_THROW(file::consult(name, kb), fileError);
        // The other file's copy would have the same shortened start.
        EXPECT_EQ(asAGroupMember([&] { return save(sibling, "new"); }), saved);
        fs::remove(folder_ / copy);
        fs::remove(name);
        fs::remove(sibling);
    }
}
