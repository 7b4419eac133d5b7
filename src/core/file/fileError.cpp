#include "fileError.h"

#include <cstring>

namespace orlun {

namespace {

constexpr const char* howToPutBack =
    "to put the copy back, copy its content into the file, so that the file keeps its owner";

} // namespace

std::string fileError::cutBySave(const std::string& copy)
{
    return "An unfinished save into the file left a copy of the content from before it: " + copy +
           ". The file may hold part of that save: keep the one you want and remove the copy; " + howToPutBack;
}

std::string fileError::oldContentIn(const std::string& copy)
{
    return "the old content is in " + copy + ": " + howToPutBack;
}

fileError::fileError(const char* description, std::string fileName, int systemError, std::string operation)
    : fileError(description, std::move(fileName), systemError, std::strerror(systemError), std::move(operation))
{
}

fileError::fileError(const char* description, std::string fileName, const char* reason, std::string operation)
    : fileError(description, std::move(fileName), 0, reason, std::move(operation))
{
}

fileError::fileError(const char* description, std::string fileName, int systemError, std::string systemText,
                     std::string operation)
    : error(std::string(description) + ": " + fileName + " (" + systemText + ")", "file", std::move(operation)),
      description_(description), fileName_(std::move(fileName)), systemError_(systemError),
      systemText_(std::move(systemText))
{
}

} // namespace orlun
