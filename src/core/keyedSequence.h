#pragma once
// Records in an exact storage order with an index from key to that key's
// records, also in storage order: adding at either end, finding the first
// record of a key, moving a record to the front and removing any record all
// cost O(1). Records are counted references, so an enumeration can hold the
// records present when it started while the sequence changes under it.

#include <utility>
#include <vector>

#include "symbol.h"
#include "symbolMap.h"

namespace orlun {

template <class Data>
class keyedSequence {
public:
    class node {
    public:
        symbol key;
        Data data; // never changed while a handle other than the sequence's holds the node

    private:
        friend class keyedSequence;
        node(symbol k, Data d) : key(k), data(std::move(d)) {}
        node* prev = nullptr;
        node* next = nullptr;
        node* prevSameKey = nullptr;
        node* nextSameKey = nullptr;
        unsigned references = 1; // the sequence's own, while linked
    };

    // Keeps one record alive, linked or not. One thread only: the count is plain.
    class handle {
    public:
        explicit handle(node* n) : n_(n) { ++n_->references; }
        handle(const handle& other) : handle(other.n_) {}
        handle(handle&& other) noexcept : n_(std::exchange(other.n_, nullptr)) {}
        handle& operator=(handle other) noexcept { std::swap(n_, other.n_); return *this; }
        ~handle() { if (n_) release(n_); }
        const node* operator->() const { return n_; }
        const node& operator*() const { return *n_; }

    private:
        node* n_;
    };

    keyedSequence() = default;
    keyedSequence(const keyedSequence&) = delete;
    keyedSequence& operator=(const keyedSequence&) = delete;
    ~keyedSequence() { clear(); }

    void pushBack(symbol key, Data data) { linkBack(new node(key, std::move(data))); }
    void pushFront(symbol key, Data data) { linkFront(new node(key, std::move(data))); }

    node* firstWithKey(symbol key) const
    {
        const keyRange* range = index_.find(key);
        return range ? range->first : nullptr;
    }

    void erase(node* n)
    {
        unlink(n);
        unlinkKey(n, *index_.find(n->key));
        release(n);
    }

    // The record's data for a change in place, or nullptr while an enumeration
    // still reads it (then the record must be replaced instead).
    Data* editable(node* n) { return n->references == 1 ? &n->data : nullptr; }

    // Replaces a record by one with the same key and new data at the front of all.
    void replaceAtFront(node* n, Data data)
    {
        if (Data* own = editable(n)) {
            *own = std::move(data);
            moveToFront(n);
            return;
        }
        const symbol key = n->key;
        erase(n);
        pushFront(key, std::move(data));
    }

    void moveToFront(node* n)
    {
        unlink(n);
        n->prev = nullptr;
        n->next = head_;
        (head_ ? head_->prev : tail_) = n;
        head_ = n;
        ++size_;
        if (n->prevSameKey) { // not yet first of its key: it is now
            keyRange& range = *index_.find(n->key);
            unlinkKey(n, range); // keeps the range: n was not the only one
            linkKeyFirst(n, range);
        }
    }

    void clear()
    {
        for (node* n = head_; n;) {
            node* next = n->next;
            n->prev = n->next = n->prevSameKey = n->nextSameKey = nullptr;
            release(n);
            n = next;
        }
        head_ = tail_ = nullptr;
        index_.clear();
        size_ = 0;
    }

    std::size_t size() const { return size_; }

    // The records present now, in storage order.
    std::vector<handle> snapshot() const
    {
        std::vector<handle> all;
        all.reserve(size_);
        for (node* n = head_; n; n = n->next)
            all.emplace_back(n);
        return all;
    }

    // The linked records without holding them: for changes made by the owner itself.
    std::vector<node*> nodes() const
    {
        std::vector<node*> all;
        all.reserve(size_);
        for (node* n = head_; n; n = n->next)
            all.push_back(n);
        return all;
    }

    std::vector<handle> snapshotOfKey(symbol key) const
    {
        std::vector<handle> all;
        for (node* n = firstWithKey(key); n; n = n->nextSameKey)
            all.emplace_back(n);
        return all;
    }

private:
    using keyRange = std::pair<node*, node*>;

    static void release(node* n)
    {
        if (--n->references == 0)
            delete n;
    }

    void unlink(node* n)
    {
        (n->prev ? n->prev->next : head_) = n->next;
        (n->next ? n->next->prev : tail_) = n->prev;
        --size_;
    }

    void unlinkKey(node* n, keyRange& range)
    {
        auto& [first, last] = range;
        (n->prevSameKey ? n->prevSameKey->nextSameKey : first) = n->nextSameKey;
        (n->nextSameKey ? n->nextSameKey->prevSameKey : last) = n->prevSameKey;
        n->prevSameKey = n->nextSameKey = nullptr;
        if (!first)
            index_.erase(n->key);
    }

    static void linkKeyFirst(node* n, keyRange& range)
    {
        auto& [first, last] = range;
        n->prevSameKey = nullptr;
        n->nextSameKey = first;
        (first ? first->prevSameKey : last) = n;
        first = n;
    }

    void linkBack(node* n)
    {
        n->prev = tail_;
        (tail_ ? tail_->next : head_) = n;
        tail_ = n;
        auto& [first, last] = index_[n->key];
        n->prevSameKey = last;
        (last ? last->nextSameKey : first) = n;
        last = n;
        ++size_;
    }

    void linkFront(node* n)
    {
        n->next = head_;
        (head_ ? head_->prev : tail_) = n;
        head_ = n;
        linkKeyFirst(n, index_[n->key]);
        ++size_;
    }

    node* head_ = nullptr;
    node* tail_ = nullptr;
    std::size_t size_ = 0;
    symbolMap<keyRange> index_; // never holds an empty range
};

} // namespace orlun
