#pragma once
// The chain of symbolic links that starts at a file name, followed to the
// file it ends at, which need not exist yet: a save replaces that file, so
// that the links stay.

#include <string>

#include "descriptor.h"

namespace orlun {

class linkChain {
public:
    explicit linkChain(const std::string& start);

    // The last name reached: the file itself where no fault stopped the chain.
    const std::string& end() const { return end_; }
    // The folder of end(), where a save makes its files.
    std::string folder() const;
    // That folder opened for its sync; none where it may not be read.
    descriptor openFolder() const;
    // 0; ELOOP for a loop; EACCES for a link that another user planted in a
    // folder that everyone may write, as the kernel's guard of such folders
    // refuses to follow it.
    int fault() const { return fault_; }

private:
    std::string end_;
    int fault_ = 0;
};

} // namespace orlun
