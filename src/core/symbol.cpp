#include "symbol.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>

#include <absl/container/flat_hash_set.h>
#include <absl/hash/hash.h>

#include "setAsideAllocator.h"

namespace orlun {

namespace {

// A text of up to 15 bytes, zero-padded, with its size in the last byte; a
// longer text has 0xFF there. Equal short texts have equal keys.
struct shortKey {
    std::uint64_t head = 0, tail = 0;

    shortKey() = default;
    explicit shortKey(std::string_view text)
    {
        char bytes[16] = {};
        if (text.size() < 16) {
            std::copy(text.begin(), text.end(), bytes); // memcpy must not see the null of an empty view
            bytes[15] = static_cast<char>(text.size());
        } else {
            bytes[15] = static_cast<char>(0xFF);
        }
        std::memcpy(&head, bytes, 8);
        std::memcpy(&tail, bytes + 8, 8);
    }
    bool isShort() const
    {
        static_assert(std::endian::native == std::endian::little); // the last byte is the top of tail
        return (tail >> 56) != 0xFF;
    }
    friend bool operator==(const shortKey&, const shortKey&) = default;
};

// What the table holds: the interned text and, beside the pointer, the short
// text itself, so that most lookups need not follow the pointer.
struct entry {
    shortKey key;
    const std::string* text;
};

// What a lookup brings: the text, its key and its hash, each made once.
struct probe {
    std::string_view text;
    shortKey key;
    std::size_t hash;
};

struct entryHash {
    using is_transparent = void;
    std::size_t operator()(const entry& e) const noexcept { return symbol::hashOf(*e.text); }
    std::size_t operator()(const probe& p) const noexcept { return p.hash; }
};

struct entryEqual {
    using is_transparent = void;
    bool operator()(const entry& a, const entry& b) const noexcept { return a.text == b.text; }
    bool operator()(const entry& e, const probe& p) const noexcept
    {
        return e.key == p.key && (p.key.isShort() || *e.text == p.text);
    }
    bool operator()(const probe& p, const entry& e) const noexcept { return (*this)(e, p); }
};

// The texts sit in a deque, which never moves what it holds, so a symbol's
// address lasts for the process.
struct internTable {
    std::deque<std::string> texts;
    setAside spare;
    absl::flat_hash_set<entry, entryHash, entryEqual, setAsideAllocator<entry>> index{
        0, entryHash{}, entryEqual{}, setAsideAllocator<entry>(spare)};

    // The empty text comes first and stays for ever.
    internTable() { intern({}, symbol::hashOf({})); }

    const std::string* intern(std::string_view text, std::size_t hash) { return intern(probe{text, shortKey(text), hash}); }

    const std::string* intern(const probe& p)
    {
        auto found = index.find(p);
        if (found != index.end())
            return found->text;
        spare.growIfFull(index);
        const std::string* made = &texts.emplace_back(p.text);
        index.insert(entry{p.key, made}); // no allocation: there is room
        return made;
    }

    // The newest texts go first, so the table stays as it was before them.
    void dropSince(std::size_t mark)
    {
        while (texts.size() > mark) {
            const std::string& text = texts.back();
            index.erase(probe{text, shortKey(text), symbol::hashOf(text)});
            texts.pop_back();
        }
        spare.shrink(index);
    }
};

internTable& table()
{
    static auto* held = new internTable();
    return *held;
}

} // namespace

symbol::symbol()
{
    static const std::string* const empty = table().intern({}, hashOf({}));
    text_ = empty;
}

symbol::symbol(std::string_view text) : text_(table().intern(text, hashOf(text))) {}

symbol::symbol(std::string_view text, std::size_t hash) : text_(table().intern(text, hash)) {}

symbol::provisional::provisional() : mark_(table().texts.size()) {}

symbol::provisional::~provisional()
{
    if (!kept_)
        table().dropSince(mark_);
}

std::size_t symbol::count() { return table().texts.size(); }

std::size_t symbol::hashOf(std::string_view text) { return absl::Hash<std::string_view>()(text); }

void symbol::make(std::span<const std::string_view> texts, std::span<const std::size_t> hashes, std::span<symbol> out)
{
    internTable& t = table();
    constexpr std::size_t batch = 32;
    for (std::size_t from = 0; from < texts.size(); from += batch) {
        const std::size_t n = std::min(batch, texts.size() - from);
        probe probes[batch];
        for (std::size_t i = 0; i < n; ++i) {
            probes[i] = {texts[from + i], shortKey(texts[from + i]), hashes[from + i]};
            t.index.prefetch(probes[i]);
        }
        for (std::size_t i = 0; i < n; ++i)
            out[from + i].text_ = t.intern(probes[i]);
    }
}

} // namespace orlun
