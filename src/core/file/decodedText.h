#pragma once
// The text of a fact file in UTF-8, decoded from its bytes a chunk at a time as
// the reader asks for more: a file that is no fact file fails at its first
// fault without the rest being read. The text lies in memory reserved once for
// the whole file, so that nothing decoded ever moves, and, unless small, given
// back to the system when the reading ends.

#include <cstddef>
#include <string>

#include "byteSource.h"
#include "textDecoder.h"

namespace orlun {

class decodedText {
public:
    // Reads the first bytes, which tell the encoding. Raises std::bad_alloc
    // when the memory cannot be reserved.
    decodedText(byteSource& bytes, const std::string& fileName);
    ~decodedText();
    decodedText(const decodedText&) = delete;
    decodedText& operator=(const decodedText&) = delete;

    textDecoder::encoding encoding() const { return encoding_; }
    const char* begin() const { return begin_; }
    const char* end() const { return end_; }

    // Decodes more of the text; false once there is no more. A fault of the
    // encoding is raised as a readError once the text before it is used up.
    bool more();

private:
    enum class fault { none, invalidUtf8, unpairedSurrogate, lastUnitCut };

    void step();
    void stepUtf8();
    void stepUtf16le();
    void stepWindows1252();
    // The next chunk's bytes after those held at raw_.
    void readRaw();
    // Bytes read and not yet decoded.
    std::size_t pending() const;
    [[noreturn]] void raise() const;

    byteSource& bytes_;
    const std::string& fileName_;
    textDecoder::encoding encoding_;
    char* memory_ = nullptr;
    std::size_t reserved_ = 0;
    bool mapped_ = false;
    char* begin_ = nullptr;
    char* end_ = nullptr;      // of the text decoded and checked
    char* limit_ = nullptr;    // of the room for the text
    char* readEnd_ = nullptr;  // UTF-8: bytes read in place, checked up to end_
    char* raw_ = nullptr;      // other encodings: the bytes of a chunk, then its undecoded rest
    std::size_t rawRoom_ = 0;
    std::size_t held_ = 0;     // undecoded bytes at raw_
    bool ended_ = false;       // all bytes have been read
    fault fault_ = fault::none;
};

} // namespace orlun
