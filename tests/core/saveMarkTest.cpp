// The mark that a save into a file leaves on the file until it ends: where
// it counts (wherever the file went, whoever opens it, however long it is)
// and what the one who opens a cut file is told.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "attributeTesting.h"
#include "childProcess.h"
#include "factFileTesting.h"
#include "fileError.h"
#include "fileSave.h"
#include "inPlaceSaving.h"
#include "saveFailure.h"
#include "saveTesting.h"
#include "syscallFault.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace orlun;
using namespace factFileTesting;
using namespace saveTesting;
using namespace inPlaceSaving;

namespace {

// The first frame edited: cut after its first write, a save leaves a file
// that still reads as a knowledge base, the new first line and the old rest.
const std::string editedFirstLine = "frame(\"box\", [s(f(\"color\", \"tin\"), 0.9, native)]).\n";

// A folder beside the test's own that everyone may search, gone with the test.
class openFolder {
public:
    explicit openFolder(fs::path path) : path_(std::move(path))
    {
        fs::remove_all(path_);
        fs::create_directory(path_);
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    ~openFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

class saveMarks : public inPlaceSaving::groupFile {
protected:
    // The file alone in its folder again, holding content, and the folder as lent.
    void startAgain(const std::string& content)
    {
        ASSERT_EQ(::chown(folder_.path().c_str(), group_.owner(), group_.users()), 0);
        ASSERT_EQ(::chmod(folder_.path().c_str(), 0770), 0);
        groupFile::startAgain(content);
    }

    // A folder in the file's folder, lent as that one is, with mode.
    std::string lentFolder(const std::string& name, mode_t mode = 0770) const
    {
        const std::string path = folder_ / name;
        fs::create_directory(path);
        EXPECT_EQ(::chown(path.c_str(), group_.owner(), group_.users()), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }

    // A save cut as cutSave() cuts it, of the file made to read as a
    // knowledge base; the copy it leaves.
    std::string cutTheFile()
    {
        startAgain(boxAndCup);
        cutSave(name_, editedFirstLine);
        return theCopy();
    }

    // Whether a member's save into name was refused as one into a cut file
    // whose copy is copy.
    bool aSaveIsRefused(const std::string& name, const std::string& copy) const
    {
        return asAGroupMember([&] {
                   return save(name, "new", [&](const fileError& e) {
                       return e.description() == std::string(fileError::cannotWrite) && e.fileName() == name &&
                              namesTheCopy(e.systemText(), copy);
                   });
               }) == refused;
    }
};

// Copies name's content, owner, mode and extended attributes to another
// name, as `cp -a` does.
void copyWithItsAttributes(const std::string& name, const std::string& to)
{
    writeBytes(to, readBytes(name));
    const struct stat status = statusOf(name);
    ASSERT_EQ(::chown(to.c_str(), status.st_uid, status.st_gid), 0);
    ASSERT_EQ(::chmod(to.c_str(), status.st_mode & 07777), 0);
    for (const auto& [attribute, value] : attributeTesting::extendedAttributesOf(name))
        ASSERT_EQ(::setxattr(to.c_str(), attribute.c_str(), value.data(), value.size(), 0), 0) << attribute;
}

} // namespace

// A mark counted only while the file kept the name it had beside its copy:
// renamed, moved to another folder or copied there with its attributes, a
// cut file opened as whole and was saved into, though its copy stood.
TEST_F(saveMarks, aCutFileStaysCutWhereverItGoesWhileItsCopyStands)
{
    struct wayCase {
        const char* what;
        const char* to; // in the file's folder
        std::function<void(const std::string& to)> take;
    };
    const wayCase cases[] = {
        {"renamed in its folder", "renamed.txt", [&](const std::string& to) { fs::rename(name_, to); }},
        {"moved to another folder", "moved/kb.txt",
         [&](const std::string& to) {
             lentFolder("moved");
             fs::rename(name_, to);
         }},
        {"copied with its attributes to another folder", "copied/kb.txt",
         [&](const std::string& to) {
             lentFolder("copied");
             copyWithItsAttributes(name_, to);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string copy = cutTheFile();
        const std::string to = folder_ / c.to;
        c.take(to);
        const std::string mix = readBytes(to);
        for (const bool merge : {false, true}) {
            SCOPED_TRACE(merge ? "merged" : "opened");
            const std::string refusal = refusalToOpen(to, merge);
            EXPECT_TRUE(namesTheCopy(refusal, copy)) << refusal;
        }
        EXPECT_TRUE(aSaveIsRefused(to, copy));
        EXPECT_EQ(readBytes(to), mix);
        EXPECT_EQ(readBytes(copy), boxAndCup);
        EXPECT_EQ(copies().size(), 1u) << "the refused save left a copy of its own";
        // Without its copy, the mark counts for nothing.
        fs::remove(copy);
        EXPECT_EQ(refusalToOpen(to), "");
        EXPECT_EQ(asAGroupMember([&] { return save(to, boxAndCup); }), saved);
        EXPECT_EQ(readBytes(to), boxAndCup);
    }
}

// A user who may not search the folder that the copy stands in saw no copy
// there, and read a cut file, through a name of it in a folder open to all,
// as whole. The file is refused, with why and how to keep it.
TEST_F(saveMarks, aCutFileWhoseCopyIsOutOfSightIsRefusedAndSaysWhy)
{
    const openFolder elsewhere(folder_.path().string() + "-open");
    const std::string link = elsewhere / "kb.txt";
    struct sightCase {
        const char* what;
        std::string file; // where the save is made
    };
    const sightCase cases[] = {
        {"the copy's folder is closed to others", name_},
        {"a folder on the way to the copy's is closed to others", folder_ / "team/kb.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain(boxAndCup);
        if (c.file != name_) {
            lentFolder("team", 0775);
            fs::rename(name_, c.file);
        }
        ASSERT_EQ(::chmod(c.file.c_str(), 0664), 0);
        cutSave(c.file, editedFirstLine);
        std::string copy;
        for (const auto& entry : fs::directory_iterator(fs::path(c.file).parent_path()))
            if (entry.path().string().ends_with(".orlun-backup"))
                copy = fs::canonical(entry.path()).string();
        ASSERT_FALSE(copy.empty());
        fs::remove(link);
        fs::create_hard_link(c.file, link);

        const auto told = toldByAChild([&]() -> std::vector<std::string> {
            if (!becomeGames())
                return {"cannot become games"};
            struct stat status{};
            if (::stat(copy.c_str(), &status) == 0 || errno != EACCES)
                return {"games may look for the copy"};
            return {refusalToOpen(link), refusalToOpen(link, true)};
        });
        ASSERT_EQ(told.size(), 2u) << (told.empty() ? "" : told[0]);
        for (const std::string& refusal : told) {
            EXPECT_EQ(refusal, saveFailure::copyOutOfSight(copy, link, EACCES));
            EXPECT_NE(refusal.find(mark), std::string::npos) << refusal;
            EXPECT_NE(refusal.find(copy), std::string::npos) << refusal;
        }
        // Taking the mark off is the way to keep the file.
        ASSERT_EQ(::removexattr(c.file.c_str(), mark), 0);
        const auto after = toldByAChild([&]() -> std::vector<std::string> {
            if (!becomeGames())
                return {"cannot become games"};
            return {refusalToOpen(link)};
        });
        EXPECT_EQ(after, std::vector<std::string>{""});
    }
}

// Without /proc the saver recorded the copy's folder as it had walked it:
// nothing for a file named from the working folder, so that a name of the
// cut file in another folder opened it as whole.
TEST_F(saveMarks, aSaverWithoutProcRecordsTheCopysWholeFolder)
{
    constexpr int noNamespace = 100;
    startAgain(boxAndCup);
    const std::string link = lentFolder("elsewhere") + "/kb.txt";
    fs::create_hard_link(name_, link);
    const int ended = orlunTest::inChild([&] {
        if (!mountsOfItsOwn() || ::mount("orlun-test", "/proc", "tmpfs", 0, nullptr) != 0)
            return noNamespace;
        if (!group_.becomeAMember() || ::chdir(folder_.path().c_str()) != 0 || ::access("/proc/self", F_OK) == 0)
            return int(cannotRun);
        // The test's process, whose memory this child has, may have found
        // /proc before: that must not make the save name its copy through it.
        fileSave replacement("kb.txt");
        replacement.write(editedFirstLine);
        ::raise(SIGKILL);
        return 0;
    });
    if (ended == noNamespace)
        GTEST_SKIP() << "no mount namespace of the test's own, or no tmpfs over /proc, here";
    ASSERT_EQ(ended, -SIGKILL);
    const std::string copy = theCopy();
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "opened");
        const std::string refusal = refusalToOpen(link, merge);
        EXPECT_TRUE(namesTheCopy(refusal, copy)) << refusal;
        EXPECT_NE(refusal.find(fs::canonical(copy).string()), std::string::npos) << "not named whole: " << refusal;
    }
    fs::remove(copy);
    EXPECT_EQ(refusalToOpen(link), "");
}

// A mark was read into a buffer of a path's and two names' length: one that
// records a longer folder did not fit, and the cut file opened as whole.
// ext4 keeps no attribute that long; tmpfs does, in a mount namespace of
// the test's own.
TEST_F(saveMarks, aMarkLongerThanAPathIsReadWhole)
{
    const std::string top = folder_ / "deep";
    fs::create_directory(top);
    const std::size_t pathAndTwoNames = 2 * 255 + 4096 + 64;
    const auto told = toldByAChild([&]() -> std::vector<std::string> {
        if (!mountsOfItsOwn() || ::mount("orlun-test", top.c_str(), "tmpfs", 0, "mode=0770") != 0)
            return {"skip", std::string("no tmpfs of the test's own: ") + std::strerror(errno)};
        // Too long for calls that take a path: made a name at a time.
        int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (at < 0 || ::fchown(at, group_.owner(), group_.users()) != 0)
            return {"cannot lend the mount"};
        std::string folder = top;
        const std::string step(250, 'd');
        while (folder.size() <= pathAndTwoNames + 1000) {
            if (::mkdirat(at, step.c_str(), 0770) != 0 ||
                ::fchownat(at, step.c_str(), group_.owner(), group_.users(), 0) != 0 ||
                ::fchmodat(at, step.c_str(), 0770, 0) != 0)
                return {std::string("cannot make the folders: ") + std::strerror(errno)};
            const int next = ::openat(at, step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(at);
            if ((at = next) < 0)
                return {"cannot open the folders"};
            folder += "/" + step;
        }
        const int file = ::openat(at, "kb.txt", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
        if (file < 0 || ::write(file, boxAndCup.data(), boxAndCup.size()) != static_cast<ssize_t>(boxAndCup.size()) ||
            ::fchown(file, group_.owner(), group_.users()) != 0 || ::fchmod(file, 0660) != 0)
            return {"cannot make the file"};
        if (::fsetxattr(file, "user.orlun-test", "x", 1, 0) != 0)
            return {"skip", std::string("tmpfs keeps no user attributes here: ") + std::strerror(errno)};
        ::fremovexattr(file, "user.orlun-test");
        const std::string name = folder + "/kb.txt";
        const int cut = asAGroupMember([&] {
            fileSave replacement(name);
            replacement.write(editedFirstLine);
            ::raise(SIGKILL);
            return 0;
        });
        if (cut != -SIGKILL)
            return {"the save into the file ended with " + std::to_string(cut)};
        std::string copy;
        if (DIR* listing = ::fdopendir(::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))) {
            while (const dirent* entry = ::readdir(listing))
                if (std::string(entry->d_name).ends_with(".orlun-backup"))
                    copy = entry->d_name;
            ::closedir(listing);
        }
        const ssize_t markSize = ::fgetxattr(file, mark, nullptr, 0);
        std::vector<std::string> seen = {"",
                                         folder + "/" + copy,
                                         std::to_string(markSize),
                                         refusalToOpen(name),
                                         refusalToOpen(name, true),
                                         aSaveIsRefused(name, copy) ? "refused" : "not refused"};
        ::unlinkat(at, copy.c_str(), 0);
        seen.push_back(refusalToOpen(name));
        return seen;
    });
    ASSERT_FALSE(told.empty());
    if (told[0] == "skip")
        GTEST_SKIP() << told.at(1);
    ASSERT_EQ(told.size(), 7u) << told[0];
    const std::string& copy = told[1];
    ASSERT_GT(std::stoul(told[2]), pathAndTwoNames) << "the mark is too short to show the fault";
    for (const std::string& refusal : {told[3], told[4]}) {
        EXPECT_TRUE(namesTheCopy(refusal, copy)) << refusal.substr(0, 200);
        EXPECT_NE(refusal.find(copy), std::string::npos) << "the copy not named whole";
    }
    EXPECT_EQ(told[5], "refused");
    EXPECT_EQ(told[6], "") << "refused without its copy";
}

// In a sticky team folder only the copy's owner, the folder's owner and
// root may remove the copy, but the file's other users were told to remove
// it, which they could not. They are told who may, and that taking the
// file's mark off, which they may, keeps the file.
TEST_F(saveMarks, whoMayNotRemoveTheCopyIsToldWhoMayAndHowToKeepTheFile)
{
    struct folderCase {
        const char* what;
        mode_t mode;
    };
    const folderCase cases[] = {
        {"sticky", 01770},
        {"sticky and set-group-ID", 03770},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain(boxAndCup);
        ASSERT_EQ(::chown(folder_.path().c_str(), 0, group_.users()), 0);
        ASSERT_EQ(::chmod(folder_.path().c_str(), c.mode), 0);
        cutSave(name_, editedFirstLine);
        const std::string copy = theCopy();
        ASSERT_EQ(statusOf(copy).st_uid, nobody) << "the copy is not the member's";

        // The copy's owner may remove it, and is told to.
        const std::string toTheMember = toldByAChild([&]() -> std::vector<std::string> {
            return {group_.becomeAMember() ? refusalToOpen(name_) : "cannot become a member"};
        }).at(0);
        EXPECT_TRUE(namesTheCopy(toTheMember, copy)) << toTheMember;
        EXPECT_NE(toTheMember.find("keep the one you want and remove the copy"), std::string::npos) << toTheMember;

        const auto toTheOwner = toldByAChild([&]() -> std::vector<std::string> {
            if (!group_.becomeTheOwner())
                return {"cannot become the file's owner"};
            std::vector<std::string> seen = {refusalToOpen(name_), refusalToOpen(name_, true)};
            seen.push_back(::unlink(copy.c_str()) == 0 ? "removed" : std::strerror(errno));
            seen.push_back(::removexattr(name_.c_str(), mark) == 0 ? "removed" : std::strerror(errno));
            seen.push_back(refusalToOpen(name_));
            return seen;
        });
        ASSERT_EQ(toTheOwner.size(), 5u) << (toTheOwner.empty() ? "" : toTheOwner[0]);
        for (const std::string& refusal : {toTheOwner[0], toTheOwner[1]}) {
            EXPECT_TRUE(namesTheCopy(refusal, copy)) << refusal;
            EXPECT_EQ(refusal.find("remove the copy ("), std::string::npos) << "told to do what they may not";
            EXPECT_NE(refusal.find("(nobody)"), std::string::npos) << "the copy's owner not named: " << refusal;
            EXPECT_NE(refusal.find("(root)"), std::string::npos) << "the folder's owner not named: " << refusal;
            EXPECT_NE(refusal.find(std::string("setfattr -x ") + mark + " '" + name_ + "'"), std::string::npos)
                << "not told how to keep the file: " << refusal;
        }
        EXPECT_EQ(toTheOwner[2], std::strerror(EPERM)) << "the owner of the file removed the copy";
        EXPECT_EQ(toTheOwner[3], "removed") << "the owner of the file may not take the mark off";
        EXPECT_EQ(toTheOwner[4], "") << "the file without its mark is still refused";
        EXPECT_EQ(readBytes(copy), boxAndCup);
    }
}

// A mark counts only for the very copy that its save made: a file put under
// the copy's name since does not hold the content from before, and must not
// hold the file up; wherever the file is reached, beside its copy or moved
// away from it. The copy given to another user still holds it: an owner's
// number tells nothing across user namespaces, so the owner does not count.
TEST_F(saveMarks, onlyTheCopyThatTheSaveMadeCounts)
{
    struct copyCase {
        const char* what;
        std::function<void(const std::string& copy)> change;
        bool counts;
    };
    const copyCase cases[] = {
        {"the copy untouched", [](const std::string&) {}, true},
        {"a new file of the copy's owner under its name",
         [](const std::string& copy) {
             // Made before the copy goes, so that it cannot get its inode.
             const std::string other = copy + ".new";
             const struct stat status = statusOf(copy);
             writeBytes(other, readBytes(copy));
             ASSERT_EQ(::chown(other.c_str(), status.st_uid, status.st_gid), 0);
             ASSERT_EQ(::chmod(other.c_str(), status.st_mode & 07777), 0);
             fs::rename(other, copy);
             ASSERT_NE(statusOf(copy).st_ino, status.st_ino);
         },
         false},
        {"the copy given to another user",
         [](const std::string& copy) { ASSERT_EQ(::chown(copy.c_str(), games, static_cast<gid_t>(-1)), 0); }, true},
    };
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved to another folder" : "beside its copy");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string copy = cutTheFile();
            c.change(copy);
            std::string reached = name_;
            if (moved) {
                reached = lentFolder("moved") + "/kb.txt";
                fs::rename(name_, reached);
            }
            const std::string refusal = refusalToOpen(reached);
            if (c.counts) {
                EXPECT_TRUE(namesTheCopy(refusal, copy)) << refusal;
                EXPECT_TRUE(aSaveIsRefused(reached, copy));
            } else {
                EXPECT_EQ(refusal, "");
                EXPECT_EQ(asAGroupMember([&] { return save(reached, boxAndCup); }), saved);
                EXPECT_EQ(readBytes(reached), boxAndCup);
            }
        }
    }
}

namespace {

// Ends this process at the first flush of a file that carries the mark: a
// save killed there leaves the file marked, its copy made, and the rest of
// the save undone. For a child process that has one thread only.
bool killedOnceTheFileIsMarked()
{
    return orlunTest::hookCalls({SYS_fsync, SYS_fdatasync}, [](const seccomp_data& call) {
        if (::fgetxattr(static_cast<int>(call.args[0]), mark, nullptr, 0) >= 0)
            ::kill(::getpid(), SIGKILL);
        return 0;
    });
}

} // namespace

// The mark recorded the copy's owner as the saver saw it, and counted only
// where the one who opened the file saw the same number; but in a user
// namespace (a rootless container, `unshare -r`) the saver is root, and
// outside it the user it is. A file cut on one side opened on the other as
// whole, and was saved into there.
TEST_F(saveMarks, aCutFileIsRefusedFromEveryUserNamespace)
{
    constexpr int unavailable = 100;
    skippedCases skipped;
    for (const bool cutInside : {true, false}) {
        SCOPED_TRACE(cutInside ? "cut inside a user namespace, opened outside" : "cut outside, opened inside");
        startAgain(boxAndCup);
        const int cut = asAGroupMember([&] {
            if (cutInside && !enterAUserNamespace())
                return unavailable;
            if (!killedOnceTheFileIsMarked())
                return int(cannotRun);
            // Inside, the new file cannot be given the owner, and the save
            // goes into the file at its commit.
            return save(name_, editedFirstLine);
        });
        if (cut == unavailable) {
            skipped.add("cut inside", "no user namespace may be made here");
            continue;
        }
        ASSERT_EQ(cut, -SIGKILL);
        ASSERT_TRUE(marked());
        const std::string copy = theCopy();
        struct reader {
            const char* who;
            bool owner;
            bool saves; // the owner's save would replace the file, which ends its cut state
        };
        const std::vector<reader> readers = cutInside ? std::vector<reader>{{"the member, outside", false, true},
                                                                            {"the owner, outside", true, false}}
                                                      : std::vector<reader>{{"the member, inside", false, true}};
        for (const auto& r : readers) {
            SCOPED_TRACE(r.who);
            const auto told = toldByAChild([&]() -> std::vector<std::string> {
                if (!(r.owner ? group_.becomeTheOwner() : group_.becomeAMember()))
                    return {"cannot become the reader"};
                if (!cutInside && !enterAUserNamespace())
                    return {"skip"};
                std::vector<std::string> seen;
                for (const bool merge : {false, true}) {
                    const std::string refusal = refusalToOpen(name_, merge);
                    seen.push_back(namesTheCopy(refusal, copy) ? "refused" : "opened: " + refusal);
                }
                if (r.saves) {
                    const int saving = save(name_, "new", [&](const fileError& e) {
                        return e.description() == std::string(fileError::cannotWrite) &&
                               namesTheCopy(e.systemText(), copy);
                    });
                    seen.push_back(saving == refused ? "refused" : "saved into: " + std::to_string(saving));
                }
                return seen;
            });
            if (told == std::vector<std::string>{"skip"}) {
                skipped.add("opened inside", "no user namespace may be made here");
                continue;
            }
            EXPECT_EQ(told, std::vector<std::string>(r.saves ? 3 : 2, "refused"));
        }
        EXPECT_EQ(readBytes(name_), boxAndCup);
        EXPECT_EQ(readBytes(copy), boxAndCup);
        EXPECT_EQ(copies().size(), 1u);
        EXPECT_TRUE(marked());
    }
    if (skipped.any())
        GTEST_SKIP() << skipped.why();
}

// The command offered to take the mark off named the file as typed, bare: a
// name with a space broke it, and one with ";" or "$(...)" ran something
// else when the line was pasted into a shell. Each name is saved, cut and
// opened from its folder, as typed there.
TEST_F(saveMarks, theCommandOfferedRemovesTheMarkAndNothingElseWhenPasted)
{
    if (::access("/usr/bin/setfattr", X_OK) != 0 && ::access("/bin/setfattr", X_OK) != 0)
        GTEST_SKIP() << "no setfattr here (Debian's attr)";
    const std::string names[] = {
        "kb; touch PWNED.txt", "kb $(touch PWNED.txt).txt", "kb's `touch PWNED.txt`.txt", "-kb.txt",
        "kb\n; touch PWNED.txt",
    };
    const std::string place = folder_.path().string();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        startAgain(boxAndCup);
        fs::remove(name_);
        const std::string file = folder_ / name;
        writeBytes(file, boxAndCup);
        ASSERT_TRUE(group_.give(file));
        ASSERT_EQ(asAGroupMember([&] {
                      if (::chdir(place.c_str()) != 0)
                          return int(cannotRun);
                      fileSave replacement(name);
                      replacement.write(editedFirstLine);
                      ::raise(SIGKILL);
                      return 0;
                  }),
                  -SIGKILL);
        const std::string copy = theCopy();
        const std::string mix = readBytes(file);
        const auto opened = [&] {
            return toldByAChild([&]() -> std::vector<std::string> {
                       return {::chdir(place.c_str()) == 0 ? refusalToOpen(name) : "cannot enter the folder"};
                   }).at(0);
        };
        const std::string refusal = opened();
        ASSERT_TRUE(namesTheCopy(refusal, copy)) << refusal;
        // What the user selects: the command between its parentheses.
        const std::size_t start = refusal.find("setfattr -x "), end = refusal.find("), which anyone", start);
        ASSERT_NE(end, std::string::npos) << refusal;
        const std::string pasted = refusal.substr(start, end - start);
        EXPECT_EQ(orlunTest::inChild([&] {
                      if (::chdir(place.c_str()) != 0)
                          return int(cannotRun);
                      ::execl("/bin/sh", "sh", "-c", pasted.c_str(), static_cast<char*>(nullptr));
                      return int(cannotRun);
                  }),
                  0)
            << pasted;
        EXPECT_FALSE(marked(file)) << pasted;
        auto expected = std::vector<std::string>{name, fs::path(copy).filename().string()};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder_.names(), expected) << "the pasted command made or removed a file: " << pasted;
        EXPECT_EQ(readBytes(file), mix);
        EXPECT_EQ(opened(), "");
    }
}

// The file and its copy moved together, their folder renamed: the folder
// that the mark records is gone, and only the look beside the name the file
// is opened by finds the copy.
TEST_F(saveMarks, aCutFileMovedWithItsCopyStaysCut)
{
    startAgain(boxAndCup);
    const std::string team = lentFolder("team"), file = team + "/kb.txt";
    fs::rename(name_, file);
    cutSave(file, editedFirstLine);
    const std::string moved = folder_ / "moved", reached = moved + "/kb.txt";
    fs::rename(team, moved);
    ASSERT_FALSE(fs::exists(team));
    std::string copy;
    for (const auto& entry : fs::directory_iterator(moved))
        if (entry.path().string().ends_with(".orlun-backup"))
            copy = entry.path().string();
    ASSERT_FALSE(copy.empty());
    const std::string mix = readBytes(reached);
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "opened");
        const std::string refusal = refusalToOpen(reached, merge);
        EXPECT_TRUE(namesTheCopy(refusal, copy)) << refusal;
        EXPECT_NE(refusal.find(copy), std::string::npos) << "not named where it stands now: " << refusal;
    }
    EXPECT_TRUE(aSaveIsRefused(reached, copy));
    EXPECT_EQ(readBytes(reached), mix);
    fs::remove(copy);
    EXPECT_EQ(refusalToOpen(reached), "");
}
