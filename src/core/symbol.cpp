#include "symbol.h"

#include <deque>

#include <absl/container/flat_hash_set.h>
#include <absl/hash/hash.h>

namespace orlun {

namespace {

std::string_view viewOf(std::string_view s) { return s; }
std::string_view viewOf(const std::string* s) { return *s; }

struct textHash {
    using is_transparent = void;
    template <class T>
    std::size_t operator()(const T& s) const noexcept { return absl::Hash<std::string_view>()(viewOf(s)); }
};

struct textEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept { return viewOf(a) == viewOf(b); }
};

// The texts sit in a deque, which never moves what it holds, so a symbol's
// address lasts; the open-addressed set only points at them.
struct internTable {
    std::deque<std::string> texts;
    absl::flat_hash_set<const std::string*, textHash, textEqual> index;

    const std::string* intern(std::string_view text)
    {
        const std::size_t hash = textHash()(text);
        auto found = index.find(text, hash);
        if (found != index.end())
            return *found;
        const std::string* made = &texts.emplace_back(text);
        index.insert(made);
        return made;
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
    static const std::string* const empty = table().intern({});
    text_ = empty;
}

symbol::symbol(std::string_view text) : text_(table().intern(text)) {}

void symbol::reserve(std::size_t count)
{
    internTable& t = table();
    if (count > t.index.size())
        t.index.reserve(count);
}

} // namespace orlun
