#include "replacementFile.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileError.h"

namespace orlun {

namespace {

constexpr const char* operation = "save";
constexpr const char* copySuffix = ".orlun-backup";
constexpr const char* copyInTheWay = "A copy left by an unfinished save is in the way: ";

std::string folderOf(const std::string& path)
{
    const auto folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The file that a save replaces: the end of the chain of symbolic links that
// starts at target, which need not exist yet, so that the links stay.
std::string resolved(const std::string& target)
{
    constexpr int maxLinks = 40; // as the kernel follows
    std::filesystem::path path = target;
    for (int links = 0;; ++links) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
            return path.string();
        if (links == maxLinks)
            throw fileError(fileError::cannotOpen, target, ELOOP, operation);
        const auto next = std::filesystem::read_symlink(path, ec);
        if (ec)
            return path.string(); // gone meanwhile: what follows tells
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

constexpr std::string_view temporaryPrefix = ".orlun-";
constexpr std::string_view temporarySuffix = ".tmp";

// This host's name as it may stand in a file name.
const std::string& hostName()
{
    static const std::string name = [] {
        char raw[HOST_NAME_MAX + 1] = {};
        if (::gethostname(raw, HOST_NAME_MAX) != 0 || raw[0] == '\0')
            return std::string("localhost");
        std::string safe = raw;
        for (char& c : safe)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
                c = '_';
        return safe;
    }();
    return name;
}

// Short, so that a target name near the length limit still works, and telling
// which process on which host made it, so that a later save can tell whether
// it was left by a save that was killed.
std::string temporaryName(const std::string& folder)
{
    static std::atomic<unsigned> counter{0};
    return folder + "/" + std::string(temporaryPrefix) + hostName() + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + std::string(temporarySuffix);
}

// Whether name is that of a temporary file made on this host by a process
// that no longer runs (EPERM: it runs as another user).
bool leftByAnEndedSave(std::string_view name)
{
    const std::string ours = std::string(temporaryPrefix) + hostName() + "-";
    if (name.size() <= ours.size() + temporarySuffix.size() || !name.starts_with(ours) ||
        !name.ends_with(temporarySuffix))
        return false;
    name = name.substr(ours.size(), name.size() - ours.size() - temporarySuffix.size()); // PID-N
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    const std::string_view count = name.substr(static_cast<std::size_t>(end - name.data()));
    if (ec != std::errc{} || pid <= 0 || count.size() < 2 || count[0] != '-' ||
        count.find_first_not_of("0123456789", 1) != std::string_view::npos)
        return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The temporary files of saves into folder that were killed before their
// rename hold a whole knowledge base each. A folder that cannot be listed
// keeps them.
void removeLeftTemporaries(const std::string& folder)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (leftByAnEndedSave(it->path().filename().string()))
            ::unlink(it->path().c_str());
}

// What the kernel or the file system answers when it has no unnamed files.
bool unnamedRefused(int reason)
{
    return reason == EOPNOTSUPP || reason == EISDIR || reason == EINVAL;
}

// At a file size limit a write must fail with EFBIG rather than end the
// program, which no program of ours wants. Checked at every save, since a
// child process may have set the default back.
void ignoreFileSizeSignal()
{
    struct sigaction current{};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        current.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &current, nullptr);
    }
}

// EINVAL: a file or folder on a file system that has nothing to flush.
bool flushed(int fd) { return ::fsync(fd) == 0 || errno == EINVAL; }

// Copies the whole of from, from its start, to where to stands; the bytes
// copied, or -1.
off_t copyAll(int from, int to)
{
    off_t offset = 0;
    for (;;) {
        const ssize_t sent = ::sendfile(to, from, &offset, std::size_t{1} << 30);
        if (sent == 0)
            return offset;
        if (sent < 0 && errno != EINTR)
            return -1;
    }
}

} // namespace

replacementFile::replacementFile(std::string target, temporary kind)
    : target_(std::move(target)), path_(resolved(target_)), folder_(folderOf(path_))
{
    ignoreFileSizeSignal();
    bool replacing = false;
    struct stat old{};
    if (::stat(path_.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            throw fileError(fileError::cannotOpen, target_, EISDIR, operation);
        if (!S_ISREG(old.st_mode))
            throw fileError(fileError::cannotOpen, target_, fileError::notRegular, operation);
        // The rename needs only the folder: a file the user may not write must be refused here.
        if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)
            throw fileError(fileError::cannotOpen, target_, errno, operation);
        replacing = true;
    }
    // Opened now, since once the file is replaced nothing may fail the save.
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    removeLeftTemporaries(folder_);
    // Naming it at commit goes through /proc, which a chroot may lack.
    if (kind == temporary::unnamedWherePossible && ::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            unnamed_ = true;
        else if (!unnamedRefused(errno))
            fail(fileError::cannotOpen, errno);
    }
    if (fd_ < 0)
        openNamed();
    if (replacing) {
        old_.emplace(path_, old);
        // Tried on the empty new file: only the old file itself keeps what it refuses.
        if (!old_->giveTo(fd_))
            saveInPlace();
    }
}

void replacementFile::openNamed()
{
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = temporaryName(folder_);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt > 100)) {
            const int reason = errno;
            temporary_.clear();
            fail(fileError::cannotOpen, reason);
        }
    }
}

// As editors do: a complete copy of the old content beside the file, on the
// disk before the file is touched, so that a crash leaves the old content in
// the one or the other. A copy already there may be the only one left by a
// save that was cut short, so it is never overwritten.
void replacementFile::saveInPlace()
{
    dropTemporary();
    unnamed_ = false;
    inPlace_ = true;
    fd_ = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0)
        fail(fileError::cannotOpen, errno);
    copy_ = path_ + copySuffix;
    copyFd_ = ::open(copy_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (copyFd_ < 0) {
        const int reason = errno;
        const std::string copy = std::exchange(copy_, {});
        if (reason != EEXIST)
            fail(fileError::cannotOpen, reason);
        discard();
        throw fileError(fileError::cannotWrite, target_, (copyInTheWay + copy).c_str(), operation);
    }
    if (copyAll(fd_, copyFd_) < 0 || !flushed(copyFd_) || (folderFd_ >= 0 && !flushed(folderFd_)))
        fail(fileError::cannotWrite, errno);
}

replacementFile::~replacementFile()
{
    discard();
}

bool replacementFile::putBackTheOldContent()
{
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        return false;
    const off_t size = copyAll(copyFd_, fd_);
    return size >= 0 && ::ftruncate(fd_, size) == 0 && flushed(fd_);
}

void replacementFile::dropTemporary()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.empty())
        ::unlink(std::exchange(temporary_, {}).c_str());
}

// Leaves the target as it was; false where the old content could not be put
// back into it, and stays in the copy.
bool replacementFile::discard()
{
    const bool putBack = !std::exchange(touched_, false) || putBackTheOldContent();
    dropTemporary();
    if (copyFd_ >= 0)
        ::close(std::exchange(copyFd_, -1));
    if (!copy_.empty() && putBack) {
        ::unlink(std::exchange(copy_, {}).c_str());
        if (folderFd_ >= 0)
            flushed(folderFd_);
    }
    if (folderFd_ >= 0)
        ::close(std::exchange(folderFd_, -1));
    return putBack;
}

void replacementFile::fail(const char* description, int reason)
{
    if (discard())
        throw fileError(description, target_, reason, operation);
    const std::string where = std::string(std::strerror(reason)) + "; the old content is in " + copy_;
    throw fileError(description, target_, where.c_str(), operation);
}

void replacementFile::write(std::string_view bytes)
{
    touched_ = inPlace_;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(fileError::cannotWrite, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        written_ += static_cast<std::size_t>(written);
    }
#if defined(__linux__)
    // The disk starts on what is written while the rest is still being made,
    // so that the flush at commit has little left to wait for. Only a hint.
    constexpr std::size_t writeBehind = std::size_t{8} << 20;
    if (written_ - flushStarted_ >= writeBehind) {
        ::sync_file_range(fd_, static_cast<off_t>(flushStarted_), static_cast<off_t>(written_ - flushStarted_),
                          SYNC_FILE_RANGE_WRITE);
        flushStarted_ = written_;
    }
#endif
}

// linkat() cannot replace a file, so the unnamed file gets a temporary name
// for the moment between the link and the rename.
void replacementFile::linkUnderTemporaryName()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0;; ++attempt) {
        std::string name = temporaryName(folder_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = std::move(name);
            return;
        }
        if (errno != EEXIST || attempt > 100)
            fail(fileError::cannotWrite, errno);
    }
}

void replacementFile::commit()
{
    if (inPlace_) {
        if (::ftruncate(fd_, static_cast<off_t>(written_)) != 0 || !flushed(fd_))
            fail(fileError::cannotWrite, errno);
        touched_ = false; // the new content is on the disk: the copy goes
        discard();
        return;
    }
    // Once more, since writing clears the set-ID bits and file capabilities.
    if ((old_ && !old_->giveTo(fd_)) || !flushed(fd_))
        fail(fileError::cannotWrite, errno);
    if (unnamed_)
        linkUnderTemporaryName();
    if (::close(std::exchange(fd_, -1)) != 0)
        fail(fileError::cannotWrite, errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        fail(fileError::cannotOpen, errno);
    temporary_.clear();
    // The rename itself should reach the disk too, or a power cut may bring
    // back the old file; but the new one stands, so the save has succeeded.
    if (folderFd_ >= 0)
        flushed(folderFd_);
    discard();
}

} // namespace orlun
