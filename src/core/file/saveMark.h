#pragma once
// The mark that a save into a file sets on the file itself, before its first
// write and until the file holds the new content whole or the old content
// again, naming the copy of the old content. A file counts as cut by an
// unfinished save while it carries the mark and the copy it names still
// stands, beside the name the file is reached by or in the folder where the
// save made it: the mark is on the file, so every name, link and copy with
// attributes of the file shows it, whatever it is called now, and no name
// that someone plants beside the file counts.

#include <optional>
#include <string>

#include <sys/stat.h>

#include "checkedPath.h"
#include "descriptor.h"

namespace orlun {

class saveMark {
public:
    // A user attribute: anyone who may write the file may set or remove it.
    static constexpr const char* attribute = "user.orlun.unfinished-save";

    // Why the file open as file, reached through path and called fileName
    // by the user, must be neither read nor saved into: it was cut by an
    // unfinished save, or its mark cannot be read whole, or its copy cannot
    // be looked for. None where it may.
    static std::optional<std::string> whyCut(const descriptor& file, const checkedPath& path,
                                             const std::string& fileName);

    // Whether the file system keeps marks on the file open as file.
    static bool keptOn(const descriptor& file);
    // Marks file, which path reaches, as being saved, with the old content in
    // the copy called name beside it. false, with errno set, where it cannot.
    static bool set(const descriptor& file, const checkedPath& path, const std::string& name, const struct stat& copy);
    static bool clear(const descriptor& file);
    // Whether the mark that set() would give a file fits on the file open as
    // other (the copy, which has no attributes but an access list): one of
    // its size is set there and taken off again. false only where it is too
    // long to fit.
    static bool fitsOn(const descriptor& other, const checkedPath& path, const std::string& name,
                       const struct stat& copy);
};

} // namespace orlun
