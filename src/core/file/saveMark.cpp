#include "saveMark.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/xattr.h>

#include "inPlaceCopy.h"

namespace orlun {

namespace {

// What a mark says: the copy's name, the folder it stands in and the name
// of the file there, and who made which file of it, so that a file put
// under that name since does not count.
struct copyNamed {
    ino_t inode = 0;
    uid_t owner = 0;
    std::string name;
    std::string folder;
    std::string file;

    // Whether folder holds this copy, beside a name of marked.
    bool standsIn(int folder, const struct stat& marked) const
    {
        struct stat copy{}, named{};
        return ::fstatat(folder, name.c_str(), &copy, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(copy.st_mode) &&
               copy.st_dev == marked.st_dev && copy.st_ino == inode && copy.st_uid == owner &&
               ::fstatat(folder, file.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
               named.st_dev == marked.st_dev && named.st_ino == marked.st_ino;
    }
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

template <class Number>
bool number(std::string_view text, Number& out)
{
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), out);
    return fault == std::errc() && end == text.data() + text.size();
}

std::optional<copyNamed> read(const descriptor& file)
{
    // Two names and a folder's path at the most: a longer value is no mark of ours.
    std::string value(2 * NAME_MAX + PATH_MAX + 64, '\0');
    const ssize_t size = ::fgetxattr(file.get(), saveMark::attribute, value.data(), value.size());
    if (size < 0)
        return std::nullopt;
    value.resize(static_cast<std::size_t>(size));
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
    if (copy.file.find('/') != std::string::npos || !inPlaceCopy::namedFor(copy.name, copy.file))
        return std::nullopt;
    return copy;
}

} // namespace

std::optional<std::string> saveMark::copyOfCutFile(const descriptor& file, const linkChain& path)
{
    const auto copy = read(file);
    struct stat marked{};
    if (!copy || ::fstat(file.get(), &marked) != 0)
        return std::nullopt;
    // Beside the name the file is reached by, which is where the copy was
    // made unless the file has other names in other folders.
    if (copy->standsIn(path.folder().get(), marked))
        return path.pathOf(copy->name);
    if (copy->folder.empty())
        return std::nullopt;
    const descriptor folder(::open(copy->folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder && copy->standsIn(folder.get(), marked))
        return copy->folder + (copy->folder.back() == '/' ? "" : "/") + copy->name;
    return std::nullopt;
}

bool saveMark::keptOn(const descriptor& file)
{
    return ::fgetxattr(file.get(), attribute, nullptr, 0) >= 0 || errno != ENOTSUP;
}

bool saveMark::set(const descriptor& file, const linkChain& path, const std::string& name, const struct stat& copy)
{
    const std::string value = written({copy.st_ino, copy.st_uid, name, path.absoluteFolder(), path.name()});
    return ::fsetxattr(file.get(), attribute, value.data(), value.size(), 0) == 0;
}

bool saveMark::clear(const descriptor& file)
{
    return ::fremovexattr(file.get(), attribute) == 0 || errno == ENODATA;
}

} // namespace orlun
