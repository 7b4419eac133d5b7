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
#include "fileError.h"
#include "replacementFile.h"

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

namespace {

using kind = replacementFile::temporary;

// An ordinary user, even where the tests run as root: root may write any file.
constexpr uid_t nobody = 65534;

bool becomeAnOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
}

// The folder and the file belong to the user that becomeAnOrdinaryUser() makes.
bool ownedByTheOrdinaryUser(const fs::path& folder, const std::string& name)
{
    return ::geteuid() != 0 ||
           (::chown(folder.c_str(), nobody, nobody) == 0 && ::chown(name.c_str(), nobody, nobody) == 0);
}

// How a save in a child process ended.
enum outcome { saved = 1, refused, dropped, wrongError, otherError, cannotRun };

// Saves content as name; a fileError counts as refused only when it is the
// one expected.
int save(const std::string& name, const std::string& content,
         const std::function<bool(const fileError&)>& expected = {})
{
    try {
        replacementFile replacement(name);
        replacement.write(content);
        replacement.commit();
        return saved;
    } catch (const fileError& e) {
        return expected && expected(e) ? refused : wrongError;
    } catch (...) {
        return otherError;
    }
}

std::function<bool(const fileError&)> isError(const char* description, const std::string& name, int reason)
{
    return [=](const fileError& e) {
        return e.description() == std::string(description) && e.fileName() == name && e.systemError() == reason;
    };
}

struct stat statusOf(const std::string& name)
{
    struct stat status{};
    EXPECT_EQ(::lstat(name.c_str(), &status), 0) << name;
    return status;
}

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

// A save killed after naming its temporary file left the whole knowledge base
// in a hidden file that nothing removed.
TEST(replacementFile, theNextSaveRemovesTheTemporaryOfAKilledOne)
{
    scratchFolder folder;
    writeBytes(folder / "kb.txt", "old");
    pid_t killed = 0;
    const int ended = inChild(
        [&] {
            replacementFile replacement(folder / "kb.txt", kind::named);
            replacement.write("new");
            ::raise(SIGKILL);
            return 0;
        },
        &killed);
    ASSERT_EQ(ended, -SIGKILL);
    auto names = folder.names();
    ASSERT_EQ(names.size(), 2u);
    const std::string left = names[0];
    const std::string mark = "-" + std::to_string(killed) + "-";
    const std::size_t at = left.rfind(mark);
    ASSERT_TRUE(left.starts_with(".orlun-") && left.ends_with(".tmp") && at != std::string::npos && at > 7) << left;
    const std::string host = left.substr(7, at - 7);

    // Those of processes that still run, or of another host, stay; so do copies of saves in place.
    const std::vector<std::string> kept = {
        ".orlun-" + host + "-" + std::to_string(::getpid()) + "-7.tmp",
        ".orlun-" + host + "-1-0.tmp",
        ".orlun-" + host + "x-" + std::to_string(killed) + "-0.tmp",
        "other.txt.orlun-backup",
    };
    for (const auto& name : kept)
        writeBytes(folder / name, "kept");
    EXPECT_EQ(save(folder / "kb.txt", "newer"), saved);
    names = kept;
    names.push_back("kb.txt");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folder.names(), names);
    EXPECT_EQ(readBytes(folder / "kb.txt"), "newer");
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
// folder of that owner: the new file cannot be given that owner.
class replacementFileInPlace : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may lend the file and the folder to another user";
        const group* users = ::getgrnam("users");
        const passwd* daemon = ::getpwnam("daemon");
        if (!users || !daemon)
            GTEST_SKIP() << "no group users or user daemon here";
        users_ = users->gr_gid;
        owner_ = daemon->pw_uid;
        writeBytes(name_, old_);
        ASSERT_EQ(::chown(folder_.path().c_str(), owner_, users_), 0);
        ASSERT_EQ(::chmod(folder_.path().c_str(), 0770), 0);
        ASSERT_EQ(::chown(name_.c_str(), owner_, users_), 0);
        ASSERT_EQ(::chmod(name_.c_str(), 0660), 0);
    }

    // Runs body in a child process as a member of the group who is neither the owner nor root.
    int asAGroupMember(const std::function<int()>& body) const
    {
        return inChild([&] {
            return ::setgroups(1, &users_) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0 ? body()
                                                                                                : int(cannotRun);
        });
    }

    void expectTheFileAsBefore(const std::string& content) const
    {
        const struct stat status = statusOf(name_);
        EXPECT_EQ(status.st_uid, owner_);
        EXPECT_EQ(status.st_gid, users_);
        EXPECT_EQ(status.st_mode & 07777, 0660u);
        EXPECT_EQ(readBytes(name_), content);
    }

    scratchFolder folder_;
    const std::string name_ = folder_ / "kb.txt";
    const std::string copy_ = name_ + ".orlun-backup";
    const std::string old_ = "old content of the file";
    gid_t users_ = 0;
    uid_t owner_ = 0;
};

TEST_F(replacementFileInPlace, aKilledSaveLeavesTheOldContentInACopy)
{
    const int ended = asAGroupMember([&] {
        replacementFile replacement(name_);
        replacement.write("partly new");
        ::raise(SIGKILL);
        return 0;
    });
    EXPECT_EQ(ended, -SIGKILL);
    EXPECT_EQ(readBytes(copy_), old_);
    EXPECT_EQ(statusOf(copy_).st_mode & 07777, 0600u);
    EXPECT_EQ(folder_.names(), (std::vector<std::string>{"kb.txt", "kb.txt.orlun-backup"}));
}

// The copy may hold the only good content left by a save that was killed.
TEST_F(replacementFileInPlace, aCopyInTheWayRefusesTheSave)
{
    writeBytes(copy_, "the only good copy");
    const int ended = asAGroupMember([&] {
        return save(name_, "new", [&](const fileError& e) {
            return e.description() == std::string(fileError::cannotWrite) && e.fileName() == name_ &&
                   e.systemText().find("unfinished save") != std::string::npos &&
                   e.systemText().find(copy_) != std::string::npos;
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
