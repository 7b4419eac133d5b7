/*
 * Builds the messages that a failing save of one file gives the user. The static functions compose
 * text about a file left cut by an unfinished save, naming the copy of the old content and giving
 * a pasteable setfattr command that removes the file's mark. The member functions wrap an errno
 * value or a text reason into a fileError that names the file as the user wrote it, for the saving
 * operation.
 */
#include "saveFailure.h"

#include <cstring>

#include "saveMark.h"

namespace orlun {

namespace {

// Copying the content back, not renaming the copy over the file, keeps the file's own inode and so
// its owner.
constexpr const char* howToPutBack =
    "to put the copy back, copy its content into the file, so that the file keeps its owner";

// The name as one word of a POSIX shell, which runs nothing of it when the
// command is pasted, and which no command takes for an option.
std::string shellWord(const std::string& name)
{
    // Inside single quotes a POSIX shell expands nothing, so a pasted name runs nothing.
    std::string word = "'";
    // "./" in front makes a name such as "-x" the word './-x', which no command reads as an
    // option.
    if (name.starts_with('-'))
        word += "./";
    for (const char c : name) {
        // A quote closes the quoting, adds an escaped quote and opens it again: it's becomes
        // 'it'\''s'.
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    return word + "'";
}

std::string removingTheMark(const std::string& file)
{
    const std::string attribute = saveMark::attribute;
    return "remove the file's mark, its extended attribute " + attribute + " (setfattr -x " + attribute + " " +
           shellWord(file) + "), which anyone who may write the file may do";
}

} // namespace

std::string saveFailure::cannotLock(int systemError)
{
    return std::string("A new file of this user's could not keep the file's owner, group or attributes, and a save "
                       "into the file itself must lock the file, and the lock could not be taken (") +
           std::strerror(systemError) + "): save it under another name";
}

std::string saveFailure::cutBySave(const std::string& copy, const std::string& file, const std::string& whoMayRemove)
{
    const std::string left =
        "An unfinished save into the file left a copy of the content from before it: " + copy +
        ". The file may hold part of that save: ";
    // Empty whoMayRemove means this user may remove the copy, so removing it is offered directly.
    if (whoMayRemove.empty())
        return left + "keep the one you want and remove the copy (or, to keep the file, " + removingTheMark(file) +
               "); " + howToPutBack;
    // Here someone else must remove the copy, so a user who puts the old content back is also told
    // to remove the mark.
    return left + "keep the one you want. Only " + whoMayRemove + " may remove the copy; to keep the file, " +
           removingTheMark(file) + "; " + howToPutBack + ", and then remove the mark";
}

std::string saveFailure::markUnread(const std::string& file, int systemError)
{
    return "The file is marked as cut by a save into it that did not finish, and the mark cannot be read (" +
           std::string(std::strerror(systemError)) + "). The file may hold part of that save: to keep it, " +
           removingTheMark(file);
}

std::string saveFailure::copyOutOfSight(const std::string& copy, const std::string& file, int systemError)
{
    return "The file is marked as cut by a save into it that did not finish, which left a copy of the content from "
           "before it: " +
           copy + ", which this user cannot look for (" + std::strerror(systemError) +
           "). The file may hold part of that save: ask someone who may see the copy to keep the one you want; to "
           "keep the file, " +
           removingTheMark(file);
}

std::string saveFailure::oldContentIn(const std::string& copy)
{
    return "the old content is in " + copy + ": " + howToPutBack;
}

// Each of these four differs only in the kind of failure and whether the reason is an errno value
// or text.
fileError saveFailure::cannotOpen(int reason) const
{
    return fileError(fileError::cannotOpen, fileName_, reason, fileError::saving);
}

fileError saveFailure::cannotOpen(const std::string& reason) const
{
    return fileError(fileError::cannotOpen, fileName_, reason.c_str(), fileError::saving);
}

fileError saveFailure::cannotWrite(int reason) const
{
    return fileError(fileError::cannotWrite, fileName_, reason, fileError::saving);
}

fileError saveFailure::cannotWrite(const std::string& reason) const
{
    return fileError(fileError::cannotWrite, fileName_, reason.c_str(), fileError::saving);
}

} // namespace orlun
