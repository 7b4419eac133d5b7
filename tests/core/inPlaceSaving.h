#pragma once
// The setting of the tests of saves into a file: a file that another user
// owns in that user's folder, which a member of the file's group saves, so
// that a new file could not be given the owner; and what such a save leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <source_location>
#include <string>
#include <vector>

#include "attributeTesting.h"
#include "data_factFile.h"
#include "factFileTesting.h"
#include "file.h"
#include "fileError.h"
#include "fileSave.h"
#include "childProcess.h"
#include "saveTesting.h"

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/xattr.h>

namespace inPlaceSaving {

using namespace orlun;
using namespace factFileTesting;
using namespace saveTesting;

inline constexpr const char* mark = "user.orlun.unfinished-save";
inline constexpr uid_t games = 5;

// Makes this process games, a user outside the group of the file and its
// folder; for a child process.
inline bool becomeGames()
{
    const passwd* user = ::getpwuid(games);
    return user && ::setgroups(0, nullptr) == 0 && ::setgid(user->pw_gid) == 0 && ::setuid(games) == 0;
}

// Makes this process root of a user namespace of its own that maps only its
// own user and group, as `unshare -r` does: a member saving there may give a
// new file to no one but itself, whatever its capabilities say. It must have
// one thread only.
inline bool enterAUserNamespace()
{
    const auto put = [](const char* file, const std::string& text) {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0)
            ::close(fd);
        return written;
    };
    const std::string user = std::to_string(::geteuid()), group = std::to_string(::getegid());
    // Changing user made the process's /proc files root's.
    return ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) == 0 && ::unshare(CLONE_NEWUSER) == 0 &&
           put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", "0 " + user + " 1") &&
           put("/proc/self/gid_map", "0 " + group + " 1");
}

// What body tells, run in a child process: for what the test's own process
// must not do (become another user, hide /proc, mount a file system of its
// own), with what the child saw brought back, one text for each thing.
inline std::vector<std::string> toldByAChild(const std::function<std::vector<std::string>()>& body,
                                             std::source_location where = std::source_location::current())
{
    const int told = ::memfd_create("told", MFD_CLOEXEC);
    if (told < 0) {
        ADD_FAILURE() << "memfd_create: " << std::strerror(errno);
        return {};
    }
    const int ended = orlunTest::inChild([&] {
        std::string all;
        for (const std::string& each : body())
            all.append(each).append(1, '\0');
        return ::pwrite(told, all.data(), all.size(), 0) == static_cast<ssize_t>(all.size()) ? 0 : int(cannotRun);
    }, nullptr, where);
    std::vector<std::string> texts;
    std::string all(static_cast<std::size_t>(::lseek(told, 0, SEEK_END)), '\0');
    if (ended == 0 && ::pread(told, all.data(), all.size(), 0) == static_cast<ssize_t>(all.size()))
        for (std::size_t at = 0; at < all.size(); at = all.find('\0', at) + 1)
            texts.emplace_back(all.c_str() + at);
    ::close(told);
    EXPECT_EQ(ended, 0) << "the child told nothing";
    return texts;
}

// Gives this process a mount namespace of its own, whose mounts the test's
// process does not see.
inline bool mountsOfItsOwn()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Mounts a new ext4 image of megabytes at top, made with the options of
// mkfs.ext4, where only this process's mount namespace sees it; for a child
// process (toldByAChild). Empty, or why it cannot be mounted here.
inline std::string mountedExt4Image(const std::string& image, const std::string& top, int megabytes,
                                    const std::string& options)
{
    const std::string made = "truncate -s " + std::to_string(megabytes) + "M '" + image + "' && mkfs.ext4 -q -F " +
                             options + " '" + image + "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + top +
                             "' 2>/dev/null";
    if (!mountsOfItsOwn() || std::system(made.c_str()) != 0)
        return "no ext4 image may be mounted here";
    return {};
}

// Grows the file called name until the disk has no block left for this
// process's user; false where something else stops it.
inline bool filledUp(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // Large pieces, then a block at a time for what they leave.
    for (const std::size_t piece : {std::size_t{1} << 16, std::size_t{1024}}) {
        const std::string bytes(piece, 'x');
        while (fd >= 0 && ::write(fd, bytes.data(), bytes.size()) > 0) {
        }
    }
    const bool full = fd >= 0 && errno == ENOSPC;
    if (fd >= 0)
        ::close(fd);
    return full;
}

// What a save on a file system that only a child process sees left, as the
// child tells it (toldByAChild): how it ended, the content of the file called
// name, whether its extended attributes are still before, and the names in
// its folder.
inline std::vector<std::string> whatTheSaveLeft(int ended, const std::string& name,
                                                const std::map<std::string, std::string>& before,
                                                const std::string& folder)
{
    std::vector<std::string> left = {std::to_string(ended), readBytes(name),
                                     attributeTesting::extendedAttributesOf(name) == before ? "kept" : "changed"};
    std::ranges::copy(namesIn(folder), std::back_inserter(left));
    return left;
}

// Expects what whatTheSaveLeft() told: the file holding content, with its
// attributes as before, beside names.
inline void expectTheSaveLeft(const std::vector<std::string>& told, int ended, const std::string& content,
                              const std::vector<std::string>& names)
{
    ASSERT_GE(told.size(), 3u) << (told.empty() ? "nothing told" : told[0]);
    EXPECT_EQ(told[0], std::to_string(ended));
    EXPECT_EQ(told[1], content);
    EXPECT_EQ(told[2], "kept");
    EXPECT_EQ(std::vector<std::string>(told.begin() + 3, told.end()), names);
}

inline const std::string boxAndCup = "frame(\"box\", [s(f(\"color\", \"red\"), 0.9, native)]).\n"
                                     "frame(\"cup\", [s(f(\"color\", \"tan\"), 0.9, native)]).\n";

// Why opening name was refused, or empty where it was read (a fault in its
// text counts as read).
inline std::string refusalToOpen(const std::string& name, bool merge = false)
{
    data_factFile kb(name);
    if (merge)
        kb.append_frame("held", {});
    try {
        file::consult(name, kb);
    } catch (const fileError& e) {
        return e.systemText().empty() ? "refused" : e.systemText();
    } catch (const std::exception&) {
    }
    return {};
}

class groupFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(name_, old_);
        if (const std::string why = group_.lend(folder_.path(), name_); !why.empty())
            GTEST_SKIP() << why;
    }

    int asAGroupMember(const std::function<int()>& body,
                       std::source_location where = std::source_location::current()) const
    {
        return group_.asAGroupMember(body, where);
    }

    // Killed after the first write of content, as the group member.
    void cutSave(const std::string& name, const std::string& content) const
    {
        const int ended = asAGroupMember([&] {
            fileSave replacement(name);
            replacement.write(content);
            ::raise(SIGKILL);
            return 0;
        });
        ASSERT_EQ(ended, -SIGKILL);
    }

    // The file alone in its folder again, as lent, holding content.
    void startAgain(const std::string& content) const
    {
        for (const auto& entry : folder_.names())
            fs::remove_all(folder_ / entry);
        writeBytes(name_, content);
        ASSERT_TRUE(group_.give(name_));
    }

    void expectTheFileAsBefore(const std::string& content) const
    {
        const struct stat status = statusOf(name_);
        EXPECT_EQ(status.st_uid, group_.owner());
        EXPECT_EQ(status.st_gid, group_.users());
        EXPECT_EQ(status.st_mode & 07777, 0660u);
        EXPECT_EQ(readBytes(name_), content);
    }

    static bool marked(const std::string& name) { return ::getxattr(name.c_str(), mark, nullptr, 0) >= 0; }
    bool marked() const { return marked(name_); }

    // The names of the copies in the folder.
    std::vector<std::string> copies() const
    {
        auto names = folder_.names();
        std::erase_if(names, [](const std::string& name) { return !name.ends_with(".orlun-backup"); });
        return names;
    }

    // The one copy there is, or empty.
    std::string theCopy() const
    {
        const auto all = copies();
        EXPECT_EQ(all.size(), 1u);
        return all.size() == 1 ? folder_ / all[0] : std::string();
    }

    static bool namesTheCopy(const std::string& text, const std::string& copy)
    {
        return !copy.empty() && text.find(fs::path(copy).filename().string()) != std::string::npos &&
               text.find("copy its content into the file") != std::string::npos;
    }

    scratchFolder folder_;
    sharedWithAGroup group_;
    const std::string name_ = folder_ / "kb.txt";
    const std::string old_ = "old content of the file";
};

} // namespace inPlaceSaving
