#pragma once
// A file in the folder of a save for content that gets its final name only
// once it is complete: the new file, or the copy of the old content. It has
// no name where the file system allows (so that not even a killed process
// leaves one behind), else a hidden one, and it is locked for as long as it
// is open. The lock, not a process number, tells a running save's temporary
// from one that a killed save left: it holds across process namespaces and,
// where the file system's locks reach its server, across machines.

#include <functional>
#include <string>
#include <string_view>

#include "descriptor.h"
#include "checkedPath.h"
#include "saveFailure.h"

namespace orlun {

class saveTemporary {
public:
    enum class kind {
        unnamedWherePossible,
        named, // created under a name of its own from the start
    };

    // Created in the folder of path with mode (as the umask allows), and
    // locked. Raises fileError where it cannot be created.
    saveTemporary(const checkedPath& path, kind k, mode_t mode, const saveFailure& failure);
    // Removes the name it still has under this kind.
    ~saveTemporary();
    saveTemporary(const saveTemporary&) = delete;
    saveTemporary& operator=(const saveTemporary&) = delete;

    const descriptor& file() const { return file_; }
    bool unnamed() const { return unnamed_; }

    // Gives it name in its folder, which must not exist yet: nothing is
    // replaced. false, with errno set (EEXIST where name exists), where it cannot.
    bool nameAs(const std::string& name);
    // Puts it in place of the file name; false, with errno set, where it cannot.
    bool replace(const std::string& name);

    // 16 hexadecimal digits that no other call gives.
    static std::string randomDigits();
    static constexpr std::size_t randomDigitCount = 16;
    // Whether text is such digits.
    static bool areRandomDigits(std::string_view text);
    // Calls take with nameOf(randomDigits()) until a name is free; false,
    // with errno set, where take fails otherwise than with EEXIST, or too
    // many names are taken. name: the name taken.
    static bool underAFreeName(const std::function<std::string(const std::string& digits)>& nameOf,
                               const std::function<bool(const std::string& name)>& take, std::string& name);

    // Removes the temporaries in the folder of path that no running save
    // holds. Those that cannot be opened or locked stay.
    static void removeAbandoned(const checkedPath& path);

private:
    bool linkAs(const std::string& name) const;
    bool takeName();

    const descriptor& folder_;
    descriptor file_;
    std::string name_; // the temporary name; empty where it has none
    bool unnamed_ = false;
};

} // namespace orlun
