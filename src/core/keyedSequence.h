#pragma once
// Records in an exact storage order with an index from key to that key's
// records, also in storage order: adding at either end, finding the first
// record of a key and removing any record all cost O(1).

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "symbol.h"

namespace orlun {

template <class Data>
class keyedSequence {
public:
    struct node {
        symbol key;
        std::shared_ptr<const Data> data;
        node* prev = nullptr;
        node* next = nullptr;
        node* prevSameKey = nullptr;
        node* nextSameKey = nullptr;
    };

    keyedSequence() = default;
    keyedSequence(const keyedSequence&) = delete;
    keyedSequence& operator=(const keyedSequence&) = delete;
    ~keyedSequence() { clear(); }

    void pushBack(symbol key, Data data) { linkBack(makeNode(key, std::move(data))); }
    void pushFront(symbol key, Data data) { linkFront(makeNode(key, std::move(data))); }

    node* firstWithKey(symbol key) const
    {
        auto found = index_.find(key);
        return found == index_.end() ? nullptr : found->second.first;
    }

    void erase(node* n)
    {
        (n->prev ? n->prev->next : head_) = n->next;
        (n->next ? n->next->prev : tail_) = n->prev;
        auto entry = index_.find(n->key);
        auto& [first, last] = entry->second;
        (n->prevSameKey ? n->prevSameKey->nextSameKey : first) = n->nextSameKey;
        (n->nextSameKey ? n->nextSameKey->prevSameKey : last) = n->prevSameKey;
        if (!first)
            index_.erase(entry);
        --size_;
        delete n;
    }

    void clear()
    {
        for (node* n = head_; n;) {
            node* next = n->next;
            delete n;
            n = next;
        }
        head_ = tail_ = nullptr;
        index_.clear();
        size_ = 0;
    }

    std::size_t size() const { return size_; }
    node* first() const { return head_; }

    // The records present now, in storage order, kept alive for the caller
    // even if the sequence changes while it goes through them.
    std::vector<std::pair<symbol, std::shared_ptr<const Data>>> snapshot() const
    {
        std::vector<std::pair<symbol, std::shared_ptr<const Data>>> all;
        all.reserve(size_);
        for (node* n = head_; n; n = n->next)
            all.emplace_back(n->key, n->data);
        return all;
    }

    std::vector<std::shared_ptr<const Data>> snapshotOfKey(symbol key) const
    {
        std::vector<std::shared_ptr<const Data>> all;
        for (node* n = firstWithKey(key); n; n = n->nextSameKey)
            all.push_back(n->data);
        return all;
    }

private:
    static node* makeNode(symbol key, Data data)
    {
        auto* n = new node;
        n->key = key;
        n->data = std::make_shared<const Data>(std::move(data));
        return n;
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
        auto& [first, last] = index_[n->key];
        n->nextSameKey = first;
        (first ? first->prevSameKey : last) = n;
        first = n;
        ++size_;
    }

    node* head_ = nullptr;
    node* tail_ = nullptr;
    std::size_t size_ = 0;
    std::unordered_map<symbol, std::pair<node*, node*>> index_;
};

} // namespace orlun
