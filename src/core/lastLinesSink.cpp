#include "lastLinesSink.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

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

// The layout of one write in a buffer, in 8-byte words: the format's address;
// its size, the number of values and the kind of each value (the logValue
// alternative); each value in two words (a symbol, a real or a text's place
// holder in the first, a fact or an object reference in both), so that where a
// value goes never waits for the kind of the one before; then each text value's length
// and characters, as texts alone refer to the caller's storage (symbols and
// format literals live for the process). A write of more than eight values, or
// with a format too long for the short form, marks its size word and gives the
// size, the count and the kinds, one byte each, in words of their own.
constexpr std::size_t word = 8;
constexpr unsigned kindBits = 3;
constexpr std::size_t shortValues = 8;
constexpr std::uint64_t shortFormatLimit = std::uint64_t{1} << 28;
constexpr std::uint64_t wideMark = ~std::uint64_t{0};

static_assert(std::variant_size_v<logValue> <= (1u << kindBits));
static_assert(sizeof(symbol) == word && sizeof(double) == word && sizeof(fact) == 2 * word &&
              sizeof(objectRef) == 2 * word);
static_assert(std::is_trivially_copyable_v<symbol> && std::is_trivially_copyable_v<fact> &&
              std::is_trivially_copyable_v<objectRef>);

constexpr std::size_t valueSize = 2 * word;

std::size_t rounded(std::size_t n) { return (n + word - 1) / word * word; }

std::uint64_t shortSizeWord(std::size_t formatSize, std::size_t count, std::uint64_t kinds)
{
    return std::uint64_t(formatSize) | std::uint64_t(count) << 28 | kinds << 32;
}

// Each field is read with the width the caller stored it with: reading a whole
// value at once costs a store-forwarding stall.
std::byte* putValue(std::byte* at, const logValue& value)
{
    switch (value.index()) {
    case 0: break;
    case 1: std::memcpy(at, std::get_if<1>(&value), word); break;
    case 2: std::memcpy(at, std::get_if<2>(&value), word); break;
    case 3: {
        const fact& f = *std::get_if<3>(&value);
        const symbol name = f.name();
        const symbol val = f.value();
        std::memcpy(at, &name, word);
        std::memcpy(at + word, &val, word);
        break;
    }
    default: {
        const objectRef& r = *std::get_if<4>(&value);
        std::memcpy(at, &r.className, word);
        std::memcpy(at + word, &r.address, word);
        break;
    }
    }
    return at + valueSize;
}

const std::byte* takeValue(const std::byte* at, unsigned kind, logValue& value)
{
    switch (kind) {
    case 0: value = std::string_view(); break; // placed with the characters
    case 1: {
        symbol s;
        std::memcpy(static_cast<void*>(&s), at, word);
        value = s;
        break;
    }
    case 2: {
        double d;
        std::memcpy(&d, at, word);
        value = d;
        break;
    }
    case 3: {
        fact f;
        std::memcpy(static_cast<void*>(&f), at, 2 * word);
        value = f;
        break;
    }
    default: {
        objectRef r;
        std::memcpy(&r, at, 2 * word);
        value = r;
        break;
    }
    }
    return at + valueSize;
}

} // namespace

lastLinesSink::lastLinesSink(std::size_t maxLines) : maxLines_(maxLines) {}

// Open addressing by the format's address; entries stay until the table is
// half full, which literals alone never make it, and then all go.
inline const lastLinesSink::knownFormat* lastLinesSink::findFormat(std::string_view format) const
{
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(format.data()));
    for (std::size_t i = (address * 0x9E3779B97F4A7C15ULL) >> (64 - knownBits);; i = (i + 1) & (knownSize - 1)) {
        const knownFormat& known = known_[i];
        if (known.data == format.data() && known.size == format.size()) [[likely]]
            return &known;
        if (!known.data)
            return nullptr;
    }
}

const lastLinesSink::knownFormat& lastLinesSink::know(std::string_view format)
{
    if (const knownFormat* known = findFormat(format))
        return *known;
    if (knownCount_ >= knownSize / 2) {
        known_.fill({});
        knownCount_ = 0;
    }
    ++knownCount_;
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(format.data()));
    std::size_t i = (address * 0x9E3779B97F4A7C15ULL) >> (64 - knownBits);
    while (known_[i].data)
        i = (i + 1) & (knownSize - 1);
    return known_[i] = {format.data(), format.size(), countNewlines(format),
                        static_cast<std::size_t>(std::ranges::count(format, '%'))};
}

inline std::byte* lastLinesSink::makeRoom(std::size_t need)
{
    buffer& b = current_;
    if (b.capacity - b.used < need) {
        const std::size_t capacity = std::max(b.capacity * 2, b.used + need + 4096);
        auto bytes = std::make_unique_for_overwrite<std::byte[]>(capacity);
        if (b.used)
            std::memcpy(bytes.get(), b.bytes.get(), b.used);
        b.bytes = std::move(bytes);
        b.capacity = capacity;
    }
    return b.bytes.get() + b.used;
}

// Writes the short form of a write of at most shortValues values; gives the
// kinds as the size word holds them.
inline std::uint64_t lastLinesSink::putShort(std::byte* start, std::string_view format,
                                             std::span<const logValue> values)
{
    const std::size_t count = values.size();
    std::uint64_t kinds = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Without a branch per value: copy both words of the alternative,
        // whatever its kind. The two loads must stay apart, as the caller may
        // have stored the value word by word.
        const auto* from = reinterpret_cast<const std::byte*>(&values[i]);
        std::uint64_t first;
        std::uint64_t second;
        std::memcpy(&first, from, word);
        asm("" : "+r"(first));
        std::memcpy(&second, from + word, word);
        std::byte* const at = start + 2 * word + i * valueSize;
        std::memcpy(at, &first, word);
        std::memcpy(at + word, &second, word);
        kinds = kinds << kindBits | values[i].index(); // the first value's kind highest
    }
    const char* formatData = format.data();
    const std::uint64_t sizeWord = shortSizeWord(format.size(), count, kinds);
    std::memcpy(start, &formatData, word);
    std::memcpy(start + word, &sizeWord, word);
    return kinds;
}

namespace {
// Whether any of count kinds is 0, a text.
bool anyText(std::uint64_t kinds, std::size_t count)
{
    constexpr std::uint64_t lowKindBits = 0x249249; // the lowest bit of each of eight kinds
    return ~(kinds | kinds >> 1 | kinds >> 2) & lowKindBits & ((std::uint64_t{1} << (kindBits * count)) - 1);
}
} // namespace

void lastLinesSink::put(std::string_view format, std::span<const logValue> values)
{
    // The common write, with its room, its format known and no text, takes no
    // call but the tail calls: what is seldom needed is out of line.
    const std::size_t count = values.size();
    buffer& b = current_;
    const std::size_t size = 2 * word + count * valueSize;
    if (count > shortValues || format.size() >= shortFormatLimit ||
        b.capacity - b.used < (2 + 2 * shortValues) * word) [[unlikely]]
        return putSlowly(format, values);
    const knownFormat* const known = findFormat(format);
    if (!known) [[unlikely]]
        return putSlowly(format, values);
    const std::uint64_t kinds = putShort(b.bytes.get() + b.used, format, values);
    b.used += size;
    if (anyText(kinds, count)) [[unlikely]]
        return endWithTexts(*known, values);
    b.lineEnds += known->lineEnds;
    ++generation_;
    if (b.lineEnds > maxLines_) [[unlikely]]
        return startBuffer();
}

void lastLinesSink::putSlowly(std::string_view format, std::span<const logValue> values)
{
    const std::size_t count = values.size();
    if (count <= shortValues && format.size() < shortFormatLimit) {
        const std::size_t size = 2 * word + count * valueSize;
        putShort(makeRoom(size), format, values);
        current_.used += size;
    } else {
        const std::size_t size = 4 * word + rounded(count) + count * valueSize;
        std::byte* at = makeRoom(size);
        const std::uint64_t fields[] = {reinterpret_cast<std::uintptr_t>(format.data()), wideMark, format.size(), count};
        std::memcpy(at, fields, sizeof fields);
        at += sizeof fields;
        for (std::size_t i = 0; i < count; ++i)
            at[i] = static_cast<std::byte>(values[i].index());
        at += rounded(count);
        for (const auto& value : values)
            at = putValue(at, value);
        current_.used += size;
    }
    endWithTexts(know(format), values);
}

void lastLinesSink::endWithTexts(const knownFormat& known, std::span<const logValue> values)
{
    current_.lineEnds += known.lineEnds + putTexts(values, known.places);
    ++generation_;
    if (current_.lineEnds > maxLines_)
        startBuffer();
}

std::size_t lastLinesSink::putTexts(std::span<const logValue> values, std::size_t places)
{
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto* text = std::get_if<std::string_view>(&values[i]);
        if (!text)
            continue;
        const std::uint64_t size = text->size();
        const std::size_t room = word + rounded(text->size());
        std::byte* const at = makeRoom(room);
        std::memcpy(at, &size, word);
        if (size)
            std::memcpy(at + word, text->data(), size);
        current_.used += room;
        // Texts come from write(), whose lines must be counted (a value
        // without a place prints nothing); a symbol with a line end inside
        // is rare and only makes the buffers keep more.
        if (i < places)
            lineEnds += countNewlines(*text);
    }
    return lineEnds;
}

void lastLinesSink::startBuffer()
{
    std::swap(previous_, current_);
    current_.used = 0;
    current_.lineEnds = 0;
}

void lastLinesSink::appendFormatted(std::string& out, const buffer& from)
{
    std::vector<logValue> values;
    std::vector<unsigned> kinds;
    const std::byte* at = from.bytes.get();
    const std::byte* end = at + from.used;
    while (at < end) {
        const char* format;
        std::uint64_t sizeWord;
        std::memcpy(&format, at, word);
        std::memcpy(&sizeWord, at + word, word);
        at += 2 * word;
        std::uint64_t formatSize;
        kinds.clear();
        if (sizeWord != wideMark) {
            formatSize = sizeWord & (shortFormatLimit - 1);
            const auto count = static_cast<std::size_t>(sizeWord >> 28 & 0xF);
            for (std::size_t i = count; i-- > 0;)
                kinds.push_back(static_cast<unsigned>(sizeWord >> (32 + kindBits * i) & 7));
        } else {
            std::uint64_t count;
            std::memcpy(&formatSize, at, word);
            std::memcpy(&count, at + word, word);
            at += 2 * word;
            for (std::uint64_t i = 0; i < count; ++i)
                kinds.push_back(static_cast<unsigned>(at[i]));
            at += rounded(static_cast<std::size_t>(count));
        }
        values.resize(kinds.size());
        for (std::size_t i = 0; i < kinds.size(); ++i)
            at = takeValue(at, kinds[i], values[i]);
        for (auto& value : values)
            if (std::holds_alternative<std::string_view>(value)) {
                std::uint64_t size;
                std::memcpy(&size, at, word);
                value = std::string_view(reinterpret_cast<const char*>(at + word), static_cast<std::size_t>(size));
                at += word + rounded(static_cast<std::size_t>(size));
            }
        formatLine(out, std::string_view(format, static_cast<std::size_t>(formatSize)), values);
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
