#pragma once
// A sink that keeps only the last lines written, as the message window shows
// them. Writing copies the values into a ring and refers to a shared copy of
// the format literal; nothing is formatted until the lines are asked for, so a long
// run pays only for what stays visible.

#include <array>
#include <cstddef>
#include <cstdint>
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
    // A text value kept in its entry's text buffer.
    struct textRange {
        std::uint32_t offset;
        std::uint32_t size;
    };
    // The alternatives in the order of logValue's; all trivially copyable, so
    // reusing a ring entry never frees or allocates.
    using keptValue = std::variant<textRange, symbol, double, fact, objectRef>;

    struct entry {
        std::string_view format; // a literal: kept as it is
        std::size_t count = 0;
        std::array<keptValue, 5> values; // enough for every line the system writes
        std::vector<keptValue> more;
        std::string texts;

        keptValue& value(std::size_t i) { return i < values.size() ? values[i] : more[i - values.size()]; }
        const keptValue& value(std::size_t i) const { return i < values.size() ? values[i] : more[i - values.size()]; }
    };

    std::size_t formatNewlines(std::string_view format);
    // The ring's size is a power of two, so wrapping is a mask.
    entry& at(std::size_t i) { return ring_[(first_ + i) & (ring_.size() - 1)]; }
    const entry& at(std::size_t i) const { return ring_[(first_ + i) & (ring_.size() - 1)]; }
    void dropOldEntries();
    void grow();

    std::size_t maxLines_;
    std::vector<entry> ring_;
    // Per ring position: the line ends of the entry there (those of the format
    // and of its text values), times two, plus one when the format ends a line.
    // Apart from the entries, so that dropping the oldest reads little memory.
    std::vector<std::uint32_t> lineEnds_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    std::size_t newlines_ = 0;
    std::uint64_t generation_ = 0;

    struct recentFormat {
        const char* data = nullptr;
        std::size_t size = 0;
        std::size_t newlines = 0;
    };
    std::array<recentFormat, 64> recent_{};
};

} // namespace orlun
