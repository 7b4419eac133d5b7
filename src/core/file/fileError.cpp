/*
 * Builds fileError's message and fields. Both public constructors delegate to the private one,
 * which joins description, file name and system text into "description: name (text)" and hands it
 * to error with the kind "file" and the operation.
 */
#include "fileError.h"

#include <cstring>

namespace orlun {

fileError::fileError(const char* description, std::string fileName, int systemError, std::string operation)
    : fileError(description, std::move(fileName), systemError, std::strerror(systemError), std::move(operation))
{
}

// Passes 0 as systemError, so callers can tell a reason of our own from an errno value.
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
