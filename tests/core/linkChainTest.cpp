// Which links a save follows: in a sticky folder that everyone may write,
// only those of the saver and of the folder's owner, as the kernel's guard
// of such folders rules.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "childProcess.h"
#include "factFileTesting.h"
#include "fileError.h"
#include "saveTesting.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace factFileTesting;
using namespace saveTesting;
using orlunTest::inChild;

// The save followed the links itself, so the kernel's guard no longer
// applied: a link that another user planted in a shared folder such as /tmp
// turned a "Save as" onto a file of the saver's, or made it where it dangled.
TEST(linkChain, aLinkPlantedInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give links to other users";
    constexpr uid_t root = 0;
    struct linkCase {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        uid_t saver;
        bool dangling;
        bool followed;
    };
    const linkCase cases[] = {
        {"another user's link in a shared sticky folder", 01777, root, nobody, root, false, false},
        {"another user's dangling link there", 01777, root, nobody, root, true, false},
        {"the saver's own link there", 01777, root, nobody, nobody, false, true},
        {"a link of the folder's owner", 01777, nobody, nobody, root, false, true},
        {"a folder that is not sticky", 0777, root, nobody, root, false, true},
        {"a sticky folder that not everyone may write", 01775, root, nobody, root, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratchFolder folder;
        const fs::path shared = folder.path() / "shared", mine = folder.path() / "mine";
        fs::create_directories(shared);
        fs::create_directories(mine);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        const std::string victim = mine / "victim.txt", link = shared / "kb.txt";
        if (!c.dangling)
            writeBytes(victim, "mine");
        ASSERT_TRUE(c.saver == root || ownedByTheOrdinaryUser(mine, c.dangling ? mine.string() : victim));
        fs::create_symlink(victim, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        const auto refusal = isError(orlun::fileError::cannotOpen, link, EACCES);
        const int ended = c.saver == root ? save(link, "new", refusal) : inChild([&] {
            return becomeAnOrdinaryUser() ? save(link, "new", refusal) : int(cannotRun);
        });
        EXPECT_EQ(ended, c.followed ? saved : refused);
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
