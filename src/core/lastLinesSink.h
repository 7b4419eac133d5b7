#pragma once
// A sink that keeps only the last lines written, as the message window shows
// them. Writing copies the format and its values; nothing is formatted until
// the lines are asked for, so a long run pays only for what stays visible.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <variant>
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
    // The same, joined by "\n" (with the trailing "\n" of the last whole line).
    std::string text() const;

    // Changes with every write, so a view can tell whether it must refresh.
    std::uint64_t generation() const { return generation_; }
    std::size_t maxLines() const { return maxLines_; }
    void clear();

private:
    using ownedValue = std::variant<std::string, symbol, double, fact, objectRef>;
    struct entry {
        std::string format;
        std::vector<ownedValue> values;
        std::size_t newlines = 0;
        bool endsLine = false;
    };

    void dropOldEntries();

    std::size_t maxLines_;
    std::deque<entry> entries_;
    std::vector<entry> spare_; // dropped entries, reused so that writing seldom allocates
    std::size_t newlines_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace orlun
