#include "saveMark.h"

#include <cerrno>
#include <charconv>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "extendedAttribute.h"
#include "oldContentCopy.h"
#include "saveFailure.h"
#include "thisUser.h"

namespace orlun {

namespace {

// What a mark says: the copy's name and inode, so that a file put under
// that name since does not count, the absolute path of the folder it was
// made in, and the name of the file there then. The copy's owner is written
// too, for the versions before this one, which count a mark only where they
// see that owner; but an owner's number is no identity across user
// namespaces or idmapped mounts, and it is read no more.
struct copyNamed {
    ino_t inode = 0;
    uid_t owner = 0;
    std::string name;
    std::string folder;
    std::string file;
};

constexpr std::string_view version = "1";

// Fields apart by NUL, which no name holds.
std::string written(const copyNamed& copy)
{
    std::string value(version);
    for (const std::string& field :
         {std::to_string(copy.inode), std::to_string(copy.owner), copy.name, copy.folder, copy.file})
        value.append(1, '\0').append(field);
    return value;
}

// The mark of the file that path reaches, whose old content is in the copy
// called name beside it.
std::string markFor(const checkedPath& path, const std::string& name, const struct stat& copy)
{
    return written({copy.st_ino, copy.st_uid, name, path.absoluteFolder(), path.name()});
}

template <class Number>
bool number(std::string_view text, Number& out)
{
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), out);
    return fault == std::errc() && end == text.data() + text.size();
}

// None where the value is no mark of ours: it names no copy of a file.
std::optional<copyNamed> parsed(std::string_view value)
{
    std::vector<std::string_view> fields;
    for (std::string_view rest = value;;) {
        const std::size_t end = rest.find('\0');
        fields.push_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    copyNamed copy;
    if (fields.size() != 6 || fields[0] != version || !number(fields[1], copy.inode) ||
        !number(fields[2], copy.owner))
        return std::nullopt;
    copy.name = fields[3];
    copy.folder = fields[4];
    copy.file = fields[5];
    if (copy.file.find('/') != std::string::npos || !oldContentCopy::namedFor(copy.name, copy.file))
        return std::nullopt;
    return copy;
}

// Who may remove the copy of that status from the folder open as folder:
// empty where this user may.
std::string whoMayRemove(const descriptor& folder, const struct stat& copy)
{
    struct stat place{};
    if (::fstat(folder.get(), &place) != 0)
        return {};
    const bool sticky = (place.st_mode & S_ISVTX) != 0;
    const uid_t me = ::geteuid();
    const bool mayWrite = ::faccessat(folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    if (mayWrite && (!sticky || me == copy.st_uid || me == place.st_uid || thisUser::may(CAP_FOWNER)))
        return {};
    if (!sticky)
        return "someone who may write the folder it stands in";
    if (copy.st_uid == place.st_uid)
        return "the owner of the copy and of its folder (" + thisUser::nameOf(copy.st_uid) + ") or root";
    return "the copy's owner (" + thisUser::nameOf(copy.st_uid) + "), the owner of its folder (" +
           thisUser::nameOf(place.st_uid) + ") or root";
}

// What was found of the copy in a folder.
enum class found { nothing, theCopy, outOfSight };

found lookFor(const copyNamed& copy, const descriptor& folder, struct stat& status)
{
    if (::fstatat(folder.get(), copy.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == EACCES ? found::outOfSight : found::nothing;
    return S_ISREG(status.st_mode) && status.st_ino == copy.inode ? found::theCopy : found::nothing;
}

} // namespace

std::optional<std::string> saveMark::whyCut(const descriptor& file, const checkedPath& path,
                                            const std::string& fileName)
{
    std::string value;
    if (!extendedAttribute::read(file.get(), attribute, value)) {
        if (errno == ENODATA || errno == ENOTSUP)
            return std::nullopt;
        return saveFailure::markUnread(fileName, errno);
    }
    const auto copy = parsed(value);
    if (!copy)
        return std::nullopt;
    // Beside the name the file is reached by: where the copy was made,
    // unless the file has been moved or has names in other folders.
    struct stat status{};
    if (lookFor(*copy, path.folder(), status) == found::theCopy)
        return saveFailure::cutBySave(path.pathOf(copy->name), fileName, whoMayRemove(path.folder(), status));
    if (copy->folder.empty())
        return std::nullopt;
    const std::string where = copy->folder + (copy->folder.back() == '/' ? "" : "/") + copy->name;
    // Walked as any path, so that one longer than the system takes whole is reached too.
    const checkedPath made(where);
    if (made.fault() == EACCES)
        return saveFailure::copyOutOfSight(where, fileName, EACCES);
    if (made.fault() != 0)
        return std::nullopt;
    switch (lookFor(*copy, made.folder(), status)) {
    case found::theCopy:
        return saveFailure::cutBySave(where, fileName, whoMayRemove(made.folder(), status));
    case found::outOfSight:
        return saveFailure::copyOutOfSight(where, fileName, EACCES);
    case found::nothing:
        break;
    }
    return std::nullopt;
}

bool saveMark::keptOn(const descriptor& file)
{
    return ::fgetxattr(file.get(), attribute, nullptr, 0) >= 0 || errno != ENOTSUP;
}

bool saveMark::set(const descriptor& file, const checkedPath& path, const std::string& name, const struct stat& copy)
{
    const std::string value = markFor(path, name, copy);
    return ::fsetxattr(file.get(), attribute, value.data(), value.size(), 0) == 0;
}

bool saveMark::fitsOn(const descriptor& other, const checkedPath& path, const std::string& name,
                      const struct stat& copy)
{
    // As long as the mark's name, so that it takes the same room; but no
    // reader takes it for a mark, should it stay.
    constexpr std::string_view trial = "user.orlun.room-for-a-mark";
    static_assert(trial.size() == std::string_view(attribute).size());
    const std::string value = markFor(path, name, copy);
    if (::fsetxattr(other.get(), trial.data(), value.data(), value.size(), 0) != 0)
        return errno != ENOSPC && errno != E2BIG;
    ::fremovexattr(other.get(), trial.data());
    return true;
}

bool saveMark::clear(const descriptor& file)
{
    return ::fremovexattr(file.get(), attribute) == 0 || errno == ENODATA;
}

} // namespace orlun
