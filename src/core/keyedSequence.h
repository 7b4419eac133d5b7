#pragma once
// Records in an exact storage order, with an index from each key to that key's
// records in storage order. Adding at either end, finding a key's first record,
// removing it and moving a record to the front cost O(1) plus the number of
// records sharing the key. An enumeration goes through the records present when
// it began, whatever its visitor changes.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/inlined_vector.h>
#include <absl/hash/hash.h>

#include "setAsideAllocator.h"
#include "symbol.h"

namespace orlun {

template <class Data>
class keyedSequence {
public:
    class record {
    public:
        symbol key;
        Data data; // changed in place only while nothing but the sequence holds the record

    private:
        friend class keyedSequence;
        record(symbol k, Data d) : key(k), data(std::move(d)) {}
        record* prev = nullptr;
        record* next = nullptr;
        unsigned holders = 1; // the sequence, while linked, and each handle
    };

    keyedSequence() = default;
    keyedSequence(const keyedSequence&) = delete;
    keyedSequence& operator=(const keyedSequence&) = delete;
    ~keyedSequence()
    {
        assert(cursors_.empty());
        clear();
    }

    // Adding changes nothing when memory runs out.
    void pushBack(symbol key, Data data)
    {
        detachCursors();
        record* r = indexed(key, std::move(data), false);
        linkBack(r);
    }

    void pushFront(symbol key, Data data)
    {
        detachCursors();
        record* r = indexed(key, std::move(data), true);
        linkFront(r);
    }

    // Removes the last record. It needs no memory while no enumeration is under way.
    void popBack() { erase(tail_); }

    record* firstWithKey(symbol key) const
    {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : found->second.front();
    }

    void erase(record* r)
    {
        detachCursors();
        unlink(r);
        const auto found = index_.find(r->key);
        auto& ofKey = found->second;
        ofKey.erase(std::find(ofKey.begin(), ofKey.end(), r));
        if (ofKey.empty())
            index_.erase(found);
        release(r);
    }

    // The record's data for a change in place, or nullptr while an enumeration
    // holds it (the record must then be replaced instead).
    Data* editable(record* r)
    {
        detachCursors();
        return r->holders == 1 ? &r->data : nullptr;
    }

    // Puts the record first of all, and so first of its key. keyFirst: it is
    // its key's first record already (as firstWithKey gives it), so the index
    // need not be looked at.
    void moveToFront(record* r, bool keyFirst)
    {
        detachCursors();
        unlink(r);
        linkFront(r);
        assert(!keyFirst || firstWithKey(r->key) == r);
        if (keyFirst)
            return;
        auto& ofKey = index_.find(r->key)->second;
        const auto at = std::find(ofKey.begin(), ofKey.end(), r);
        std::rotate(ofKey.begin(), at, at + 1);
    }

    // Replaces a record by one with the same key and new data, first of all.
    void replaceAtFront(record* r, Data data, bool keyFirst)
    {
        if (Data* own = editable(r)) {
            *own = std::move(data);
            moveToFront(r, keyFirst);
            return;
        }
        const symbol key = r->key;
        erase(r);
        pushFront(key, std::move(data));
    }

    void clear()
    {
        detachCursors();
        for (record* r = head_; r;) {
            record* next = r->next;
            r->prev = r->next = nullptr;
            release(r);
            r = next;
        }
        head_ = tail_ = nullptr;
        size_ = 0;
        index_.clear();
    }

    std::size_t size() const { return size_; }

    // Calls visit(record) for each record present now, in storage order, until
    // it answers false; returns whether it went through all.
    template <class Visit>
    bool forEach(Visit&& visit) const
    {
        cursor c(*this);
        while (const record* r = c.next())
            if (!visit(*r))
                return false;
        return true;
    }

    // The same for the records of one key.
    template <class Visit>
    bool forEachOfKey(symbol key, Visit&& visit) const
    {
        const auto found = index_.find(key);
        if (found == index_.end())
            return true;
        const absl::InlinedVector<handle, 2> present(found->second.begin(), found->second.end());
        for (const handle& r : present)
            if (!visit(*r))
                return false;
        return true;
    }

    // The linked records, for changes that the owner makes while it goes through them.
    std::vector<record*> records() const
    {
        std::vector<record*> all;
        all.reserve(size_);
        for (record* r = head_; r; r = r->next)
            all.push_back(r);
        return all;
    }

private:
    // Keeps one record alive, linked or not.
    class handle {
    public:
        handle(record* r) : r_(r) { ++r_->holders; }
        handle(const handle& other) : handle(other.r_) {}
        handle& operator=(handle other) noexcept
        {
            std::swap(r_, other.r_);
            return *this;
        }
        ~handle()
        {
            if (r_)
                release(r_);
        }
        const record& operator*() const { return *r_; }

    private:
        record* r_;
    };

    // One enumeration. It follows the links while the sequence is unchanged;
    // before the first change, the sequence has it copy the records it has not
    // reached yet, which it then goes through instead.
    class cursor {
    public:
        explicit cursor(const keyedSequence& sequence) : sequence_(sequence), ahead_(sequence.head_)
        {
            sequence_.cursors_.push_back(this);
        }
        ~cursor()
        {
            assert(sequence_.cursors_.back() == this);
            sequence_.cursors_.pop_back();
            if (current_)
                release(current_);
            for (std::size_t i = taken_; i < copied_.size(); ++i)
                release(copied_[i]);
        }
        cursor(const cursor&) = delete;
        cursor& operator=(const cursor&) = delete;

        const record* next()
        {
            record* r = nullptr;
            if (!detached_) {
                r = ahead_;
                if (r) {
                    ahead_ = r->next;
                    ++r->holders; // the record being visited stays alive, whatever the visitor removes
                }
            } else if (taken_ < copied_.size()) {
                r = copied_[taken_++]; // its hold passes to current_
            }
            if (current_)
                release(current_);
            current_ = r;
            return r;
        }

        // Copies first: a copy that fails leaves the enumeration on the links.
        void detach()
        {
            if (detached_)
                return;
            std::vector<record*> ahead;
            for (record* r = ahead_; r; r = r->next)
                ahead.push_back(r);
            for (record* r : ahead)
                ++r->holders;
            copied_ = std::move(ahead);
            detached_ = true;
        }

    private:
        const keyedSequence& sequence_;
        record* ahead_;
        record* current_ = nullptr;
        bool detached_ = false;
        std::vector<record*> copied_; // each held until taken
        std::size_t taken_ = 0;
    };

    // A new record, already in the index (first or last of its key), not yet linked.
    record* indexed(symbol key, Data data, bool first)
    {
        auto made = std::unique_ptr<record>(new record(key, std::move(data)));
        spare_.growIfFull(index_);
        auto [at, added] = index_.try_emplace(key);
        auto& ofKey = at->second;
        try {
            ofKey.insert(first ? ofKey.begin() : ofKey.end(), made.get());
        } catch (...) {
            if (added)
                index_.erase(at);
            throw;
        }
        return made.release();
    }

    static void release(record* r)
    {
        if (--r->holders == 0)
            delete r;
    }

    void detachCursors()
    {
        for (cursor* c : cursors_)
            c->detach();
    }

    void unlink(record* r)
    {
        (r->prev ? r->prev->next : head_) = r->next;
        (r->next ? r->next->prev : tail_) = r->prev;
        r->prev = r->next = nullptr;
        --size_;
    }

    void linkBack(record* r)
    {
        r->prev = tail_;
        (tail_ ? tail_->next : head_) = r;
        tail_ = r;
        ++size_;
    }

    void linkFront(record* r)
    {
        r->next = head_;
        (head_ ? head_->prev : tail_) = r;
        head_ = r;
        ++size_;
    }

    record* head_ = nullptr;
    record* tail_ = nullptr;
    std::size_t size_ = 0;
    // Symbols hash by address, whose low bits say little: mixed before use.
    struct keyHash {
        std::size_t operator()(symbol s) const { return absl::Hash<std::size_t>()(s.hash()); }
    };

    using keyRecords = absl::InlinedVector<record*, 1>;
    setAside spare_;
    // Never holds an empty list.
    absl::flat_hash_map<symbol, keyRecords, keyHash, std::equal_to<symbol>,
                        setAsideAllocator<std::pair<const symbol, keyRecords>>>
        index_{0, keyHash{}, std::equal_to<symbol>{}, setAsideAllocator<std::pair<const symbol, keyRecords>>(spare_)};
    mutable std::vector<cursor*> cursors_; // the enumerations under way, innermost last
};

} // namespace orlun
