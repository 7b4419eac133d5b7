/*
 * Keeps a file's old content under a fixed name beside it while the file is saved in place, and
 * writes the messages that point the user to that copy. The constructor fixes the name first and
 * refuses if anything already stands there. It then copies the content into an unnamed or hidden
 * temporary, flushes it, links it under the name without replacing anything, and flushes the
 * folder. Only after that may the caller change the file. remove() drops the name again once the
 * file holds the new content.
 */
#include "inPlaceCopy.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "fileError.h"

namespace orlun {

namespace {

constexpr const char* operation = "save";
constexpr std::string_view suffix = ".orlun-backup";
constexpr const char* howToPutBack =
    "to put the copy back, copy its content into the file, so that the file keeps its owner";

// Stable across versions of the program, unlike std::hash: the program that
// reads the file must find the copy that another one made.
std::uint64_t fnv1a(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const unsigned char c : text)
        hash = (hash ^ c) * 0x100000001b3u;
    return hash;
}

// The copy's name where nothing stands under it yet.
std::string freeName(const std::string& path, const std::string& target)
{
    // This is checked before any temporary is made, so a copy already there stops the save before
    // anything is written.
    if (const auto copy = inPlaceCopy::besideFile(path))
        throw fileError(fileError::cannotWrite, target, inPlaceCopy::standsBeside(*copy).c_str(), operation);
    return inPlaceCopy::nameFor(path);
}

} // namespace

std::string inPlaceCopy::nameFor(const std::string& path)
{
    const std::filesystem::path whole = path;
    std::string base = whole.filename().string();
    // Example, where NAME_MAX is 255: the suffix has 13 characters and the hash 17, so keep is 225
    // and the name is exactly 255 bytes long.
    if (base.size() + suffix.size() > NAME_MAX) {
        char hash[18];
        std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(fnv1a(base)));
        std::size_t keep = NAME_MAX - suffix.size() - (sizeof hash - 1);
        // Steps back over UTF-8 continuation bytes, so the first byte dropped starts a character.
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
            --keep; // not inside a character
        base = base.substr(0, keep) + hash;
    }
    return (whole.parent_path() / (base + std::string(suffix))).string();
}

std::optional<std::string> inPlaceCopy::besideFile(const std::string& path)
{
    std::string name = nameFor(path);
    struct stat status{};
    // lstat also finds a dangling link, so anything at all under the name counts as a copy.
    if (::lstat(name.c_str(), &status) != 0)
        return std::nullopt;
    return name;
}

std::string inPlaceCopy::standsBeside(const std::string& copy)
{
    return "A copy left by an unfinished save stands beside the file: " + copy +
           ". The file may hold part of that save, and the copy the content from before it: keep the one you want "
           "and remove the copy; " +
           howToPutBack;
}

std::string inPlaceCopy::oldContentIn(const std::string& copy)
{
    return "the old content is in " + copy + ": " + howToPutBack;
}

inPlaceCopy::inPlaceCopy(const descriptor& file, const fileAttributes& attributes, const linkChain& path,
                         const descriptor& folder, saveTemporary::kind k, const std::string& target)
    : name_(freeName(path.end(), target)), folder_(folder), copy_(path.folder(), k, 0600, target)
{
    // The group and rights are set before any content is written into the copy.
    attributes.giveAccessTo(copy_.file().get());
    // The content is flushed before it gets its name, so a copy under that name is always whole.
    if (copy_.file().copyFrom(file) < 0 || !copy_.file().flushed())
        throw fileError(fileError::cannotWrite, target, errno, operation);
    // nameAs never replaces anything, so EEXIST means a copy has appeared since freeName checked.
    if (!copy_.nameAs(name_)) {
        if (errno == EEXIST)
            throw fileError(fileError::cannotWrite, target, standsBeside(name_).c_str(), operation);
        throw fileError(fileError::cannotWrite, target, errno, operation);
    }
    // The file is not touched before the copy's name is on the disk too.
    if (folder_ && !folder_.flushed()) {
        // errno is saved because remove() may change it.
        const int reason = errno;
        // The file has not been touched yet, so the copy, whose name may not be on the disk, is
        // not needed.
        remove();
        throw fileError(fileError::cannotWrite, target, reason, operation);
    }
}

void inPlaceCopy::remove()
{
    ::unlink(name_.c_str());
    // Without a folder descriptor, the removal is not flushed.
    if (folder_)
        folder_.flushed();
}

} // namespace orlun
