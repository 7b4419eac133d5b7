/*
 * Writes a save's new content and counts the bytes written. On Linux, each time 8 MiB more have
 * been written since the last hint, that range is handed to the disk ahead of the final flush.
 */
#include "savedContent.h"

#include <fcntl.h>

namespace orlun {

bool savedContent::append(const descriptor& file, std::string_view bytes)
{
    if (!file.writeAll(bytes))
        return false;
    written_ += bytes.size();
#if defined(__linux__)
    // Only a hint: what it refuses, the flush does.
    constexpr std::size_t writeBehind = std::size_t{8} << 20;
    // Example: with flushStarted_ at 0 and written_ reaching 9 MiB, bytes 0 to 9 MiB are handed to
    // the disk and flushStarted_ becomes 9 MiB.
    if (written_ - flushStarted_ >= writeBehind) {
        ::sync_file_range(file.get(), static_cast<off_t>(flushStarted_), static_cast<off_t>(written_ - flushStarted_),
                          SYNC_FILE_RANGE_WRITE);
        flushStarted_ = written_;
    }
#endif
    return true;
}

bool savedContent::appendFrom(const descriptor& file, const descriptor& from)
{
    const off_t copied = file.copyFrom(from);
    if (copied < 0)
        return false;
    // appendFrom gives the disk no early hint.
    written_ += static_cast<std::size_t>(copied);
    return true;
}

} // namespace orlun
