#include "saveTemporary.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <functional>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileLock.h"

namespace orlun {

namespace {

constexpr std::string_view prefix = ".orlun-";
constexpr std::string_view suffix = ".tmp";

// Random, so that a name is never made twice: a remover that has locked a
// temporary knows that its name still means that file.
std::string temporaryName(const std::string& digits) { return std::string(prefix) + digits + std::string(suffix); }

} // namespace

std::string saveTemporary::randomDigits()
{
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        static std::atomic<std::uint64_t> counter{0};
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        value = std::hash<std::uint64_t>{}(now ^ (std::uint64_t(::getpid()) << 40) ^ (counter++ << 20));
    }
    char hex[randomDigitCount + 1];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
    return hex;
}

bool saveTemporary::areRandomDigits(std::string_view text)
{
    return text.size() == randomDigitCount && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

namespace {

bool isTemporaryName(std::string_view name)
{
    return name.size() == prefix.size() + saveTemporary::randomDigitCount + suffix.size() &&
           name.starts_with(prefix) && name.ends_with(suffix) &&
           saveTemporary::areRandomDigits(name.substr(prefix.size(), saveTemporary::randomDigitCount));
}

// What the kernel or the file system answers when it has no unnamed files.
bool unnamedRefused(int reason) { return reason == EOPNOTSUPP || reason == EISDIR || reason == EINVAL; }

} // namespace

bool saveTemporary::underAFreeName(const std::function<std::string(const std::string& digits)>& nameOf,
                                   const std::function<bool(const std::string& name)>& take, std::string& name)
{
    constexpr int attempts = 100;
    for (int attempt = 0;; ++attempt) {
        name = nameOf(randomDigits());
        if (take(name))
            return true;
        if (errno != EEXIST || attempt == attempts) {
            name.clear();
            return false;
        }
    }
}

saveTemporary::saveTemporary(const checkedPath& path, kind k, mode_t mode, const saveFailure& failure)
    : folder_(path.folder())
{
    // Naming it goes through /proc, which a chroot may lack.
    if (k == kind::unnamedWherePossible && descriptor::shownInProc()) {
        file_ = descriptor(::openat(folder_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
        if (file_) {
            unnamed_ = true;
            // For the moment it has a name on its way into place.
            fileLock::takeForASave(file_);
            return;
        }
        if (!unnamedRefused(errno))
            throw failure.cannotOpen(errno);
    }
    const auto create = [&](const std::string& name) {
        descriptor file(::openat(folder_.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file)
            return false;
        // The saver's lock is exclusive, so that a remover's shared one fails
        // while the save runs; a remover removes only what it has locked.
        // Held, it was taken by a remover between its creation and the lock,
        // and the remover removes it.
        if (fileLock::held(fileLock::takeForASave(file)) || !path.names(file, name)) {
            errno = EEXIST;
            return false;
        }
        file_ = std::move(file);
        return true;
    };
    if (!underAFreeName(temporaryName, create, name_))
        throw failure.cannotOpen(errno);
}

saveTemporary::~saveTemporary()
{
    if (!name_.empty())
        ::unlinkat(folder_.get(), name_.c_str(), 0);
}

bool saveTemporary::nameAs(const std::string& name)
{
    if (name_.empty())
        return linkAs(name);
    if (::renameat2(folder_.get(), name_.c_str(), folder_.get(), name.c_str(), RENAME_NOREPLACE) == 0) {
        name_.clear();
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without a rename that refuses to replace: a second name,
    // then the temporary one goes.
    if (::linkat(folder_.get(), name_.c_str(), folder_.get(), name.c_str(), 0) != 0)
        return false;
    ::unlinkat(folder_.get(), std::exchange(name_, {}).c_str(), 0);
    return true;
}

bool saveTemporary::replace(const std::string& name)
{
    if (name_.empty() && !takeName())
        return false;
    if (::renameat(folder_.get(), name_.c_str(), folder_.get(), name.c_str()) != 0)
        return false;
    name_.clear();
    return true;
}

// Gives the unnamed file name, which must not exist yet.
bool saveTemporary::linkAs(const std::string& name) const
{
    return ::linkat(AT_FDCWD, file_.procName().c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// linkat() cannot replace a file, so an unnamed file gets a temporary name
// for the moment between the link and the rename; it is locked already.
bool saveTemporary::takeName()
{
    return underAFreeName(temporaryName, [&](const std::string& name) { return linkAs(name); }, name_);
}

void saveTemporary::removeAbandoned(const checkedPath& path)
{
    descriptor folder = path.openFolder();
    // Not std::filesystem's iterator, which ends the program where memory runs out.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(folder ? ::fdopendir(folder.get()) : nullptr, ::closedir);
    if (listing)
        folder.release(); // the listing closes it
    while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr) {
        if (!isTemporaryName(entry->d_name))
            continue;
        // Not a link, nor a FIFO that would hold the open.
        const descriptor file(::openat(path.folder().get(), entry->d_name,
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat status{};
        if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // Shared, since the file may be open for reading only; held until the
        // name is gone, so that no save can take the file meanwhile.
        if (fileLock::takeShared(file) == fileLock::outcome::taken &&
            path.names(file, entry->d_name))
            ::unlinkat(path.folder().get(), entry->d_name, 0);
    }
}

} // namespace orlun
