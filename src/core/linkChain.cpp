#include "linkChain.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlun {

namespace {

// As the kernel rules for its protected links, whether or not it is set to:
// in a sticky folder that everyone may write, only a link of the follower's
// own or of the folder's owner is followed, so that a link planted there by
// another user cannot turn a save onto a file of the saver's.
bool mayFollow(const std::filesystem::path& link, const struct stat& status)
{
    if (status.st_uid == ::geteuid())
        return true;
    const auto parent = link.parent_path();
    struct stat folder{};
    if (::stat(parent.empty() ? "." : parent.c_str(), &folder) != 0)
        return false;
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) != shared || folder.st_uid == status.st_uid;
}

} // namespace

linkChain::linkChain(const std::string& start)
{
    constexpr int maxLinks = 40; // as the kernel follows
    std::filesystem::path path = start;
    for (int links = 0;; ++links) {
        end_ = path.string();
        struct stat status{};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return;
        if (links == maxLinks) {
            fault_ = ELOOP;
            return;
        }
        if (!mayFollow(path, status)) {
            fault_ = EACCES;
            return;
        }
        std::error_code ec;
        const auto next = std::filesystem::read_symlink(path, ec);
        if (ec)
            return; // gone meanwhile: opening it tells
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

std::string linkChain::folder() const
{
    const auto folder = std::filesystem::path(end_).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

descriptor linkChain::openFolder() const
{
    return descriptor(::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

} // namespace orlun
