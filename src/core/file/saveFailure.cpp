#include "saveFailure.h"

namespace orlun {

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
