#pragma once
// A sink that keeps only the last lines written, as the message window shows
// them. Writing copies the format's address and the values as they come into a
// buffer; nothing is formatted until the lines are asked for, so a long run
// pays only for what stays visible.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outputSink.h"

namespace orlun {

class lastLinesSink final : public outputSink {
public:
    explicit lastLinesSink(std::size_t maxLines = 1000);

    void put(std::string_view format, std::span<const logValue> values) override;

    // The kept lines, oldest first, each without its "\n"; a last line not yet
    // ended by "\n" comes last.
    std::vector<std::string> lines() const;
    // The kept text as written: the last maxLines whole lines and what follows them.
    std::string text() const;

    // Changes with every write, so a view can tell whether it must refresh.
    std::uint64_t generation() const { return generation_; }
    std::size_t maxLines() const { return maxLines_; }
    void clear();

private:
    // Writes go to the current buffer. Once it holds more than maxLines line
    // ends, the lines to keep all lie in it: it becomes the previous buffer
    // and an empty one takes its place. Both are reused, so writing seldom allocates.
    struct buffer {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
        std::size_t lineEnds = 0;
    };

    // Formats are literals, and nearly always the same few: their line ends
    // are counted once and remembered by address.
    struct knownFormat {
        const char* data = nullptr;
        std::size_t size = 0;
        std::size_t lineEnds = 0;
        std::size_t places = 0; // values it prints
    };

    const knownFormat* findFormat(std::string_view format) const;
    std::uint64_t putShort(std::byte* start, std::string_view format, std::span<const logValue> values);
    // What writing seldom needs is out of line, so that the common write stays short.
    [[gnu::noinline]] void putSlowly(std::string_view format, std::span<const logValue> values);
    const knownFormat& know(std::string_view format);
    std::byte* makeRoom(std::size_t need);
    std::size_t putTexts(std::span<const logValue> values, std::size_t places);
    [[gnu::noinline]] void endWithTexts(const knownFormat& known, std::span<const logValue> values);
    [[gnu::noinline]] void startBuffer();
    static void appendFormatted(std::string& out, const buffer& from);

    std::size_t maxLines_;
    buffer current_;
    buffer previous_;
    std::uint64_t generation_ = 0;
    static constexpr int knownBits = 8;
    static constexpr std::size_t knownSize = std::size_t{1} << knownBits;
    std::array<knownFormat, knownSize> known_{};
    std::size_t knownCount_ = 0;
};

} // namespace orlun
