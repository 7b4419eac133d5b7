#include "lastLinesSink.h"

#include <cstddef>
#include <cstring>

namespace orlun {

namespace {

std::size_t countNewlines(std::string_view text)
{
    std::size_t n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
        ++n;
        ++p;
    }
    return n;
}

// The layout of one write in a buffer: a header, then per value its kind and
// payload in 8-byte words; a text value's characters follow its length.
struct header {
    const char* format;
    std::uint32_t formatSize;
    std::uint32_t valueCount;
};

constexpr std::size_t word = 8;

std::size_t rounded(std::size_t n) { return (n + word - 1) / word * word; }

// The payload of a value as kept: the same alternatives as logValue, with a
// text replaced by its length (its characters follow).
struct keptValue {
    std::uint64_t kind;
    union {
        std::uint64_t textSize;
        symbol name;
        double real;
        fact term;
        objectRef reference;
    };
    keptValue() : kind(0), textSize(0) {}
};
static_assert(std::is_trivially_copyable_v<symbol> && std::is_trivially_copyable_v<fact>);

} // namespace

lastLinesSink::lastLinesSink(std::size_t maxLines) : maxLines_(maxLines) {}

std::size_t lastLinesSink::formatLineEnds(std::string_view format)
{
    // Formats are literals, and nearly always the same few: remember them by address.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(format.data()));
    auto& recent = recent_[(address * 0x9E3779B97F4A7C15ULL) >> 56]; // 256 places
    if (recent.data != format.data() || recent.size != format.size())
        recent = {format.data(), format.size(), countNewlines(format)};
    return recent.lineEnds;
}

void lastLinesSink::put(std::string_view format, std::span<const logValue> values)
{
    std::size_t need = sizeof(header) + values.size() * sizeof(keptValue);
    for (const auto& value : values)
        if (const auto* text = std::get_if<std::string_view>(&value))
            need += rounded(text->size());
    buffer& b = current_;
    if (b.bytes.size() < b.used + need)
        b.bytes.resize(std::max(b.bytes.size() * 2, b.used + need + 4096));

    std::byte* at = b.bytes.data() + b.used;
    const header h{format.data(), static_cast<std::uint32_t>(format.size()), static_cast<std::uint32_t>(values.size())};
    std::memcpy(at, &h, sizeof h);
    at += sizeof h;
    std::size_t lineEnds = formatLineEnds(format);
    for (const auto& value : values) {
        // Each field goes straight to the buffer: staging a whole record on the
        // stack costs a store-forwarding stall per value.
        const std::uint64_t kind = value.index();
        std::memcpy(at, &kind, sizeof kind);
        std::byte* payload = at + offsetof(keptValue, textSize);
        at += sizeof(keptValue);
        switch (kind) {
        case 0: {
            const std::string_view text = std::get<0>(value);
            const std::uint64_t size = text.size();
            std::memcpy(payload, &size, sizeof size);
            std::memcpy(at, text.data(), text.size());
            at += rounded(text.size());
            // Texts come from write(), whose lines must be counted; a symbol
            // with a line end inside is rare and only makes the buffers keep more.
            lineEnds += countNewlines(text);
            break;
        }
        case 1: std::memcpy(payload, &std::get<1>(value), sizeof(symbol)); break;
        case 2: std::memcpy(payload, &std::get<2>(value), sizeof(double)); break;
        case 3: std::memcpy(payload, &std::get<3>(value), sizeof(fact)); break;
        default: std::memcpy(payload, &std::get<4>(value), sizeof(objectRef)); break;
        }
    }
    b.used = static_cast<std::size_t>(at - b.bytes.data());
    b.lineEnds += lineEnds;
    ++generation_;
    if (b.lineEnds > maxLines_) {
        std::swap(previous_, current_);
        current_.used = 0;
        current_.lineEnds = 0;
    }
}

void lastLinesSink::appendFormatted(std::string& out, const buffer& from)
{
    std::vector<logValue> values;
    const std::byte* at = from.bytes.data();
    const std::byte* end = at + from.used;
    while (at < end) {
        header h;
        std::memcpy(&h, at, sizeof h);
        at += sizeof h;
        values.clear();
        for (std::uint32_t i = 0; i < h.valueCount; ++i) {
            keptValue kept;
            std::memcpy(&kept, at, sizeof kept);
            at += sizeof kept;
            switch (kept.kind) {
            case 0:
                values.emplace_back(std::string_view(reinterpret_cast<const char*>(at), kept.textSize));
                at += rounded(kept.textSize);
                break;
            case 1: values.emplace_back(kept.name); break;
            case 2: values.emplace_back(kept.real); break;
            case 3: values.emplace_back(kept.term); break;
            default: values.emplace_back(kept.reference); break;
            }
        }
        formatLine(out, std::string_view(h.format, h.formatSize), values);
    }
}

std::string lastLinesSink::text() const
{
    std::string all;
    appendFormatted(all, previous_);
    appendFormatted(all, current_);
    // Keep the last maxLines whole lines and what follows them.
    std::size_t excess = countNewlines(all);
    excess = excess > maxLines_ ? excess - maxLines_ : 0;
    std::size_t cut = 0;
    for (; excess > 0; --excess)
        cut = all.find('\n', cut) + 1;
    all.erase(0, cut);
    return all;
}

std::vector<std::string> lastLinesSink::lines() const
{
    const std::string all = text();
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            result.emplace_back(all.substr(start));
            break;
        }
        result.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

void lastLinesSink::clear()
{
    previous_.used = current_.used = 0;
    previous_.lineEnds = current_.lineEnds = 0;
    ++generation_;
}

} // namespace orlun
