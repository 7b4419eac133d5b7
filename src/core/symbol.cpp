#include "symbol.h"

#include <unordered_set>

namespace orlun {

namespace {

struct textHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

// Node-based, so the address of an interned text never changes.
std::unordered_set<std::string, textHash, std::equal_to<>>& table()
{
    static auto* texts = new std::unordered_set<std::string, textHash, std::equal_to<>>();
    return *texts;
}

const std::string* intern(std::string_view text)
{
    auto& texts = table();
    auto found = texts.find(text);
    if (found == texts.end())
        found = texts.emplace(text).first;
    return &*found;
}

} // namespace

symbol::symbol()
{
    static const std::string* const empty = intern({});
    text_ = empty;
}

symbol::symbol(std::string_view text) : text_(intern(text)) {}

} // namespace orlun
