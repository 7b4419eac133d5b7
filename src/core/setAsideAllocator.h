#pragma once
// Memory for a hash table whose growth must not fail midway: the tables used
// here are left broken when an allocation fails while they rehash. So the
// table is grown one step before it could need to grow by itself, with a
// block set aside first: when memory has run out, that fails before the
// table is touched, and the table's own allocation then takes the block.

#include <bit>
#include <cstddef>
#include <new>
#include <utility>

namespace orlun {

class setAside {
public:
    setAside() = default;
    setAside(const setAside&) = delete;
    setAside& operator=(const setAside&) = delete;
    ~setAside() { ::operator delete(block_); }

    // Before a new entry goes in. Raises std::bad_alloc, the table unchanged,
    // when memory has run out.
    template <class Table>
    void growIfFull(Table& table)
    {
        // A table grows only once it is more than 25/32 full; before that it
        // cleans itself in place.
        const std::size_t capacity = table.capacity();
        if (capacity != 0 && table.size() * 32 < capacity * 25)
            return;
        setAsideFor(2 * capacity + 1, sizeof(typename Table::value_type));
        table.reserve(capacity + 1); // one step: to twice the capacity and one
    }

    // Makes a table that has lost most of its entries small again; when
    // memory has run out, it stays as it is.
    template <class Table>
    void shrink(Table& table) noexcept
    {
        if (table.size() >= table.capacity() / 4)
            return;
        // The table takes at most one slot in eight more than it holds, in a
        // capacity one below a power of two.
        const std::size_t smaller = std::bit_ceil(table.size() + table.size() / 7 + 1) - 1;
        try {
            setAsideFor(smaller, sizeof(typename Table::value_type));
        } catch (const std::bad_alloc&) {
            return;
        }
        table.rehash(0);
    }

    void* take(std::size_t bytes)
    {
        if (size_ < bytes)
            return ::operator new(bytes);
        size_ = 0;
        return std::exchange(block_, nullptr);
    }

private:
    // A bound of what a table of `capacity` slots allocates: the slots and a
    // control byte for each, with a group's worth to spare.
    void setAsideFor(std::size_t capacity, std::size_t slotSize)
    {
        const std::size_t bytes = capacity * (slotSize + 1) + 64;
        if (size_ >= bytes)
            return;
        void* fresh = ::operator new(bytes);
        ::operator delete(block_);
        block_ = fresh;
        size_ = bytes;
    }

    void* block_ = nullptr;
    std::size_t size_ = 0;
};

template <class T>
class setAsideAllocator {
public:
    using value_type = T;

    explicit setAsideAllocator(setAside& spare) : spare_(&spare) {}
    template <class U>
    setAsideAllocator(const setAsideAllocator<U>& other) : spare_(other.spare_) {}

    T* allocate(std::size_t n) { return static_cast<T*>(spare_->take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { ::operator delete(p); }

    friend bool operator==(const setAsideAllocator& a, const setAsideAllocator& b) { return a.spare_ == b.spare_; }

private:
    template <class U>
    friend class setAsideAllocator;
    setAside* spare_;
};

} // namespace orlun
