#pragma once
// The mark that a save into a file sets on the file itself, before its first
// write and until the file holds the new content whole or the old content
// again, naming the copy of the old content. A file counts as cut by an
// unfinished save only while it carries the mark and the copy it names still
// stands: the mark is on the file, so every name and link of the file shows
// it, and no name that someone plants beside the file counts. Nor does a
// mark point anywhere but to a copy of this file beside one of its names.

#include <optional>
#include <string>

#include <sys/stat.h>

#include "descriptor.h"
#include "linkChain.h"

namespace orlun {

class saveMark {
public:
    // A user attribute: anyone who may write the file may set it.
    static constexpr const char* attribute = "user.orlun.unfinished-save";

    // Where the file open as file, reached through path, was cut by an
    // unfinished save: the path of the copy, for messages.
    static std::optional<std::string> copyOfCutFile(const descriptor& file, const linkChain& path);

    // Whether the file system keeps marks on the file open as file.
    static bool keptOn(const descriptor& file);
    // Marks file, which path reaches, as being saved, with the old content in
    // the copy called name beside it. false, with errno set, where it cannot.
    static bool set(const descriptor& file, const linkChain& path, const std::string& name, const struct stat& copy);
    static bool clear(const descriptor& file);
};

} // namespace orlun
