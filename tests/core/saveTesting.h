#pragma once
// Helpers of the saving tests: saves whose end is told by a number (they run
// in child processes), an ordinary user, and a file lent to another owner.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "childProcess.h"
#include "factFileTesting.h"
#include "fileError.h"
#include "fileSave.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saveTesting {

namespace fs = std::filesystem;

// An ordinary user, even where the tests run as root: root may write any file.
constexpr uid_t nobody = 65534;

inline bool becomeAnOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
}

// The folder and the file belong to the user that becomeAnOrdinaryUser() makes.
inline bool ownedByTheOrdinaryUser(const fs::path& folder, const std::string& name)
{
    return ::geteuid() != 0 ||
           (::chown(folder.c_str(), nobody, nobody) == 0 && ::chown(name.c_str(), nobody, nobody) == 0);
}

// How a save in a child process ended.
enum outcome { saved = 1, refused, dropped, wrongError, otherError, cannotRun };

// Saves content as name; a fileError counts as refused only when it is the
// one expected.
inline int save(const std::string& name, const std::string& content,
                const std::function<bool(const orlun::fileError&)>& expected = {},
                orlun::fileSave::temporary kind = orlun::fileSave::temporary::unnamedWherePossible,
                std::chrono::milliseconds patience = orlun::fileSave::patience)
{
    try {
        orlun::fileSave replacement(name, kind, patience);
        replacement.write(content);
        replacement.commit();
        return saved;
    } catch (const orlun::fileError& e) {
        return expected && expected(e) ? refused : wrongError;
    } catch (...) {
        return otherError;
    }
}

inline std::function<bool(const orlun::fileError&)> isError(const char* description, const std::string& name,
                                                            int reason)
{
    return [=](const orlun::fileError& e) {
        return e.description() == std::string(description) && e.fileName() == name && e.systemError() == reason;
    };
}

// A refusal for a reason of the system's own, told by its text.
inline std::function<bool(const orlun::fileError&)> isError(const char* description, const std::string& name,
                                                            const std::string& reason)
{
    return [=](const orlun::fileError& e) {
        return e.description() == std::string(description) && e.fileName() == name && e.systemText() == reason;
    };
}

// A file and its folder that another user owns and the group "users" may
// write, and a member of that group who is neither the owner nor root: the
// member saves into the file itself, since a new file could not be given
// the owner.
class sharedWithAGroup {
public:
    // Empty, or why the file cannot be lent here.
    std::string lend(const fs::path& folder, const std::string& name)
    {
        if (::geteuid() != 0)
            return "only root may lend the file and the folder to another user";
        const group* users = ::getgrnam("users");
        const passwd* daemon = ::getpwnam("daemon");
        if (!users || !daemon)
            return "no group users or user daemon here";
        users_ = users->gr_gid;
        owner_ = daemon->pw_uid;
        ownersGroup_ = daemon->pw_gid;
        if (::chown(folder.c_str(), owner_, users_) != 0 || ::chmod(folder.c_str(), 0770) != 0 || !give(name))
            return "cannot lend the file";
        return {};
    }

    // Gives name to the owner and group, for their reading and writing.
    bool give(const std::string& name) const
    {
        return ::chown(name.c_str(), owner_, users_) == 0 && ::chmod(name.c_str(), 0660) == 0;
    }

    // Makes this process the member; for a child process.
    bool becomeAMember() const
    {
        return ::setgroups(1, &users_) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
    }

    // Makes this process the file's owner, in the group too; for a child process.
    bool becomeTheOwner() const
    {
        return ::setgroups(1, &users_) == 0 && ::setgid(ownersGroup_) == 0 && ::setuid(owner_) == 0;
    }

    // Runs body in a child process as the member.
    int asAGroupMember(const std::function<int()>& body,
                       std::source_location where = std::source_location::current()) const
    {
        return orlunTest::inChild([&] { return becomeAMember() ? body() : int(cannotRun); }, nullptr, where);
    }

    gid_t users() const { return users_; }
    uid_t owner() const { return owner_; }

private:
    gid_t users_ = 0;
    uid_t owner_ = 0;
    gid_t ownersGroup_ = 0;
};

// The cases of a table that cannot run here, each skipped on its own: the
// others still run, and the test reports them skipped (failed, where one of
// the others failed) with why.
class skippedCases {
public:
    void add(const std::string& what, const std::string& why) { reasons_.push_back(what + ": " + why); }
    bool any() const { return !reasons_.empty(); }
    std::string why() const
    {
        std::string all;
        for (const std::string& reason : reasons_)
            all += (all.empty() ? "" : "; ") + reason;
        return all;
    }

private:
    std::vector<std::string> reasons_;
};

inline struct stat statusOf(const std::string& name)
{
    struct stat status{};
    EXPECT_EQ(::lstat(name.c_str(), &status), 0) << name;
    return status;
}

} // namespace saveTesting
