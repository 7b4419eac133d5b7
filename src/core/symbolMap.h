#pragma once
// A hash map from symbol to a small value, flat and open-addressed: a lookup
// is a multiply and, as a rule, one probe into one array. For the indexes of
// large sequences, where a node-based map costs a second cache miss per lookup.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "symbol.h"

namespace orlun {

// Value must be default-constructible; an entry whose value equals Value{} is
// taken as unused, so the caller never stores Value{}.
template <class Value>
class symbolMap {
public:
    symbolMap() : entries_(16), shift_(64 - 4) {}

    Value* find(symbol key)
    {
        for (std::size_t i = home(key);; i = (i + 1) & mask())
            if (entries_[i].value == Value{})
                return nullptr;
            else if (entries_[i].key == key)
                return &entries_[i].value;
    }
    const Value* find(symbol key) const { return const_cast<symbolMap*>(this)->find(key); }

    // The value of key, made as Value{} when key was not held; the caller sets it
    // before the next call.
    Value& operator[](symbol key)
    {
        if ((size_ + 1) * 2 > entries_.size())
            rehash(entries_.size() * 2);
        std::size_t i = home(key);
        for (; entries_[i].value != Value{}; i = (i + 1) & mask())
            if (entries_[i].key == key)
                return entries_[i].value;
        ++size_;
        entries_[i].key = key;
        return entries_[i].value;
    }

    void erase(symbol key)
    {
        std::size_t i = home(key);
        for (; entries_[i].key != key || entries_[i].value == Value{}; i = (i + 1) & mask())
            if (entries_[i].value == Value{})
                return;
        // Shift later entries of the probe run back, so no tombstones are needed.
        for (std::size_t j = (i + 1) & mask(); entries_[j].value != Value{}; j = (j + 1) & mask()) {
            const std::size_t h = home(entries_[j].key);
            if (((j - h) & mask()) >= ((j - i) & mask())) {
                entries_[i] = entries_[j];
                i = j;
            }
        }
        entries_[i] = entry{};
        --size_;
    }

    void clear()
    {
        entries_.assign(16, entry{});
        shift_ = 64 - 4;
        size_ = 0;
    }

    std::size_t size() const { return size_; }

private:
    struct entry {
        symbol key;
        Value value{};
    };

    std::size_t mask() const { return entries_.size() - 1; }
    std::size_t home(symbol key) const
    {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key.hash()) * 0x9E3779B97F4A7C15ULL) >> shift_);
    }

    void rehash(std::size_t size)
    {
        std::vector<entry> old(size);
        old.swap(entries_);
        shift_ = 64 - std::countr_zero(size);
        for (const entry& e : old) {
            if (e.value == Value{})
                continue;
            std::size_t i = home(e.key);
            while (entries_[i].value != Value{})
                i = (i + 1) & mask();
            entries_[i] = e;
        }
    }

    std::vector<entry> entries_;
    int shift_;
    std::size_t size_ = 0;
};

} // namespace orlun
