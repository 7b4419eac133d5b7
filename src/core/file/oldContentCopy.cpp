#include "oldContentCopy.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace orlun {

namespace {

constexpr std::string_view suffix = ".orlun-backup";

// "<file>.<16 digits>.orlun-backup", the file's name cut where that would
// pass the length limit of a name; never cut inside a character.
std::string nameOf(const std::string& file, const std::string& digits)
{
    const std::string tail = "." + digits + std::string(suffix);
    std::size_t keep = std::min(file.size(), NAME_MAX - tail.size());
    while (keep > 0 && keep < file.size() && (static_cast<unsigned char>(file[keep]) & 0xC0) == 0x80)
        --keep;
    return file.substr(0, keep) + tail;
}

} // namespace

bool oldContentCopy::namedFor(const std::string& copy, const std::string& file)
{
    constexpr std::size_t digits = saveTemporary::randomDigitCount;
    if (copy.size() < digits + suffix.size())
        return false;
    const std::string given = copy.substr(copy.size() - suffix.size() - digits, digits);
    return saveTemporary::areRandomDigits(given) && copy == nameOf(file, given);
}

oldContentCopy::oldContentCopy(const descriptor& file, const fileAttributes& attributes, const checkedPath& path,
                               saveTemporary::kind k, const saveFailure& failure)
    : path_(path), names_(path), copy_(path, k, 0600, failure)
{
    attributes.giveAccessTo(copy_.file().get());
    if (copy_.file().copyFrom(file) < 0 || !copy_.file().flush())
        throw failure.cannotWrite(errno);
    const auto nameOfTheCopy = [&](const std::string& digits) { return nameOf(path.name(), digits); };
    if (!saveTemporary::underAFreeName(nameOfTheCopy, [&](const std::string& name) { return copy_.nameAs(name); },
                                       name_))
        throw failure.cannotWrite(errno);
    // The name too must be on the disk before the file is touched.
    if (!names_.flush(copy_.file())) {
        const int reason = errno;
        remove();
        throw failure.cannotWrite(reason);
    }
}

void oldContentCopy::remove()
{
    if (name_.empty())
        return;
    ::unlinkat(path_.folder().get(), name_.c_str(), 0);
    // A copy that comes back after a crash is only a file: the mark has gone first.
    names_.flushCheaply();
}

} // namespace orlun
