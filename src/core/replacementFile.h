#pragma once
// A new content for a file that replaces the old one only once it is complete:
// it is written to a temporary file in the same folder, flushed to disk and
// renamed over the target. Until commit() succeeds the target is untouched,
// and a replacement that is dropped uncommitted removes its temporary file.

#include <string>
#include <string_view>

namespace orlun {

class replacementFile {
public:
    // Raises fileError when the temporary file cannot be created.
    explicit replacementFile(std::string target);
    ~replacementFile();
    replacementFile(const replacementFile&) = delete;
    replacementFile& operator=(const replacementFile&) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    void discard();

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

} // namespace orlun
