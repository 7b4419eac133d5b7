#pragma once
// The rows of a list dialog: entries (slots or conditions) keyed by the name and
// value of their fact, in the order they came in, at most one row per key. The
// dialog finds a row again by the columns its list line was added from (name
// and value), so lookups take those two columns; any other count matches nothing.

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "symbol.h"

namespace orlun {

template <class Entry>
class rowStore {
public:
    // Removes the row with entry's name and value, if any, and answers whether
    // there was one; then adds entry as the last row.
    bool replaceOrAppend(const Entry& entry)
    {
        const bool replaced = eraseKey(key{entry.name(), entry.value()});
        rows_.push_back(entry);
        index_.emplace(key{entry.name(), entry.value()}, std::prev(rows_.end()));
        return replaced;
    }

    // The row whose key is columns, or nullptr.
    const Entry* find(const std::vector<std::string>& columns) const
    {
        if (columns.size() != 2)
            return nullptr;
        const auto found = index_.find(key{symbol(columns[0]), symbol(columns[1])});
        return found == index_.end() ? nullptr : &*found->second;
    }

    // Removes the row whose key is columns; false when there is none.
    bool remove(const std::vector<std::string>& columns)
    {
        return columns.size() == 2 && eraseKey(key{symbol(columns[0]), symbol(columns[1])});
    }

    // The entries in row order.
    std::vector<Entry> entries() const { return {rows_.begin(), rows_.end()}; }
    const std::list<Entry>& rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }

private:
    using key = std::pair<symbol, symbol>;
    struct keyHash {
        std::size_t operator()(const key& k) const noexcept
        {
            return k.first.hash() ^ (k.second.hash() * 0x9e3779b97f4a7c15ull);
        }
    };
    using indexType = std::unordered_map<key, typename std::list<Entry>::iterator, keyHash>;

    bool eraseKey(const key& k)
    {
        const auto found = index_.find(k);
        if (found == index_.end())
            return false;
        rows_.erase(found->second);
        index_.erase(found);
        return true;
    }

    std::list<Entry> rows_;
    indexType index_;
};

} // namespace orlun
