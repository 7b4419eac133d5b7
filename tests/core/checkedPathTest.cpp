// Which links a save or an open follows, and which files a save writes into:
// in a sticky folder that everyone may write, only the links and files of the
// saver and of the folder's owner, as the kernel's guards of such folders rule.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "childProcess.h"
#include "data_factFile.h"
#include "factFileTesting.h"
#include "file.h"
#include "fileError.h"
#include "fileSave.h"
#include "saveTesting.h"
#include "syscallFault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace factFileTesting;
using namespace saveTesting;
using orlunTest::inChild;

namespace {

constexpr uid_t root = 0;

// Runs body as root, or in a child process as the ordinary user.
int as(uid_t user, const std::function<int()>& body)
{
    return user == root ? body() : inChild([&] { return becomeAnOrdinaryUser() ? body() : int(cannotRun); });
}

// How opening name ended: refused with "Permission denied", or not.
int open(const std::string& name)
{
    orlun::data_factFile kb(name);
    try {
        orlun::file::consult(name, kb);
    } catch (const orlun::fileError& e) {
        return e.description() == std::string(orlun::fileError::cannotOpen) && e.fileName() == name &&
                       e.systemError() == EACCES
                   ? int(refused)
                   : int(otherError);
    } catch (...) {
    }
    return saved; // read, whatever its text
}

} // namespace

// The save followed the links itself, so the kernel's guard no longer
// applied: a link that another user planted in a shared folder such as /tmp
// turned a "Save as" onto a file of the saver's, or made it where it dangled.
// The guard held only for the last link: one to a folder, in the middle of
// the path, was followed; and opening followed every link as the kernel does.
TEST(checkedPath, aLinkPlantedInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give links to other users";
    struct linkCase {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        uid_t saver;
        bool dangling;
        bool toTheFolder; // the link is to the folder of the file, not to the file
        bool followed;
    };
    const linkCase cases[] = {
        {"another user's link in a shared sticky folder", 01777, root, nobody, root, false, false, false},
        {"another user's dangling link there", 01777, root, nobody, root, true, false, false},
        {"another user's link to a folder there", 01777, root, nobody, root, false, true, false},
        {"the saver's own link there", 01777, root, nobody, nobody, false, false, true},
        {"the saver's own link to a folder there", 01777, root, nobody, nobody, false, true, true},
        {"a link of the folder's owner", 01777, nobody, nobody, root, false, false, true},
        {"a folder that is not sticky", 0777, root, nobody, root, false, false, true},
        {"a link to a folder in a folder that is not sticky", 0777, root, nobody, root, false, true, true},
        {"a sticky folder that not everyone may write", 01775, root, nobody, root, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratchFolder folder;
        const fs::path shared = folder.path() / "shared", mine = folder.path() / "mine";
        fs::create_directories(shared);
        fs::create_directories(mine);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        const std::string victim = mine / "victim.txt";
        const std::string link = c.toTheFolder ? shared / "dir" : shared / "kb.txt";
        const std::string name = c.toTheFolder ? link + "/victim.txt" : link;
        if (!c.dangling)
            writeBytes(victim, "mine");
        ASSERT_TRUE(c.saver == root || ownedByTheOrdinaryUser(mine, c.dangling ? mine.string() : victim));
        fs::create_symlink(c.toTheFolder ? mine.string() : victim, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        if (!c.dangling) {
            EXPECT_EQ(as(c.saver, [&] { return open(name); }), c.followed ? saved : refused);
        }
        const auto refusal = isError(orlun::fileError::cannotOpen, name, EACCES);
        EXPECT_EQ(as(c.saver, [&] { return save(name, "new", refusal); }), c.followed ? saved : refused);
        if (c.followed)
            EXPECT_EQ(readBytes(victim), "new");
        else if (c.dangling)
            EXPECT_FALSE(fs::exists(victim));
        else
            EXPECT_EQ(readBytes(victim), "mine");
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"mine", "shared"}));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1) << "something left in the shared folder";
        EXPECT_EQ(std::distance(fs::directory_iterator(mine), {}), c.dangling && !c.followed ? 0 : 1);
    }
}

// A file that another user made in a shared folder, which everyone may
// write, took the knowledge base that another saved under its name: into the
// file itself, or, for root, in a new file given to that user.
TEST(checkedPath, aFilePlantedInASharedFolderIsNotWrittenInto)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give files to other users";
    struct fileCase {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t fileOwner;
        uid_t saver;
        bool written;
    };
    const fileCase cases[] = {
        {"another user's file in a shared sticky folder", 01777, root, nobody, root, false},
        {"the saver's own file there", 01777, root, nobody, nobody, true},
        {"a file of the folder's owner", 01777, nobody, nobody, root, true},
        {"a folder that is not sticky", 0777, root, nobody, root, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratchFolder folder;
        const std::string name = folder / "kb.txt";
        writeBytes(name, "planted");
        ASSERT_EQ(::chown(name.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
        ASSERT_EQ(::chown(folder.path().c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), c.folderMode), 0);
        const auto refusal = isError(orlun::fileError::cannotOpen, name, EACCES);
        EXPECT_EQ(as(c.saver, [&] { return save(name, "new", refusal); }), c.written ? saved : refused);
        EXPECT_EQ(readBytes(name), c.written ? "new" : "planted");
        EXPECT_EQ(statusOf(name).st_uid, c.fileOwner);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
    }
}

// What stood at the name was looked at before it was opened, and opened; a
// FIFO put in the file's place between the two was then read as a file cut
// short, or replaced by a save as if it were the file. What is opened is
// looked at again. The FIFO takes the name at the opening's very call, which
// the hook holds meanwhile.
TEST(checkedPath, whatTakesTheFilesPlaceAsItIsOpenedIsLookedAtAgain)
{
    constexpr int cannotHook = 100;
    struct openingCase {
        const char* what;
        std::function<void(const std::string& name)> open;
    };
    const openingCase cases[] = {
        {"opened",
         [](const std::string& name) {
             orlun::data_factFile kb(name);
             orlun::file::consult(name, kb);
         }},
        {"saved",
         [](const std::string& name) {
             orlun::fileSave replacement(name);
             replacement.write("new");
             replacement.commit();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratchFolder folder;
        const std::string name = folder / "kb.txt", fifo = folder / "fifo";
        writeBytes(name, "frame(\"box\", []).\n");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const int ended = inChild([&] {
            const bool hooked = orlunTest::hookCalls({SYS_openat}, [&, swapped = false](const seccomp_data& call) mutable {
                const bool opening = (call.args[2] & O_PATH) == 0;
                if (!swapped && opening && std::strcmp(reinterpret_cast<const char*>(call.args[1]), "kb.txt") == 0)
                    swapped = std::rename(fifo.c_str(), name.c_str()) == 0;
                return 0;
            });
            if (!hooked)
                return cannotHook;
            try {
                c.open(name);
                return int(saved);
            } catch (const orlun::fileError& e) {
                return isError(orlun::fileError::cannotOpen, name, orlun::fileError::notRegular)(e) ? int(refused)
                                                                                                     : int(wrongError);
            }
        });
        if (ended == cannotHook)
            GTEST_SKIP() << "no seccomp hook may be installed here";
        EXPECT_EQ(ended, refused);
        EXPECT_TRUE(fs::is_fifo(name)) << "replaced";
        EXPECT_EQ(folder.names(), std::vector<std::string>{"kb.txt"});
    }
}
