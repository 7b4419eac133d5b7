#pragma once
// The new content of a file as a save writes it. The disk starts on what is
// written while the rest is still being made, so that the flush at the end
// has little left to wait for.

#include <cstddef>
#include <string_view>

#include "descriptor.h"

namespace orlun {

class savedContent {
public:
    // false, with errno set, where the bytes could not all be written to file.
    bool append(const descriptor& file, std::string_view bytes);
    // The whole of the file open as from, from its start.
    bool appendFrom(const descriptor& file, const descriptor& from);
    std::size_t size() const { return written_; }

private:
    std::size_t written_ = 0;
    std::size_t flushStarted_ = 0; // bytes handed to the disk ahead of the flush
};

} // namespace orlun
