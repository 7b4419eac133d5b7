#pragma once
// Text made straight into UTF-16LE bytes, the way the fact file is written, and
// handed on in chunks: ASCII as it is, quoted texts and reals in the forms of
// textForm, bytes that are not valid UTF-8 as U+FFFD.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace orlun {

class utf16TextBuffer {
public:
    using byteSink = std::function<void(std::string_view bytes)>;

    explicit utf16TextBuffer(byteSink sink, std::size_t chunkSize = std::size_t{1} << 17);
    ~utf16TextBuffer();
    utf16TextBuffer(const utf16TextBuffer&) = delete;
    utf16TextBuffer& operator=(const utf16TextBuffer&) = delete;

    // Bytes as they are (the byte order mark).
    void raw(std::string_view bytes);
    // ASCII text.
    template <std::size_t N>
    void ascii(const char (&text)[N])
    {
        char* o = room(2 * N);
        for (std::size_t i = 0; i + 1 < N; ++i) {
            o[2 * i] = text[i];
            o[2 * i + 1] = 0;
        }
        end_ = o + 2 * (N - 1);
    }
    // textForm::appendQuoted(text), converted.
    void quoted(std::string_view text);
    // textForm::appendRealExact(value), converted.
    void real(double value);
    // Hands on what is held.
    void flush();

    // UTF-8 to UTF-16LE into out, which has room for 2 * utf8.size() bytes;
    // gives the end of what was written.
    static char* putUtf16le(char* out, std::string_view utf8);

private:
    // Where at least n more bytes may be written.
    char* room(std::size_t n)
    {
        const std::size_t used = static_cast<std::size_t>(end_ - buffer_.get());
        return used < chunkSize_ && capacity_ - used >= n ? end_ : roomAfterFlush(n);
    }
    char* roomAfterFlush(std::size_t n);

    struct cachedReal;

    byteSink sink_;
    std::size_t chunkSize_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    char* end_;
    std::unique_ptr<cachedReal[]> reals_;
};

} // namespace orlun
