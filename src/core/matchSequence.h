#pragma once
// The matches in storage order. Matches are only added at the end or cleared
// all at once, so they are kept in fixed chunks that an enumeration shares: it
// goes through those present when it began without copying them, whatever its
// visitor adds or clears, and adding never moves what is held.

#include <cstddef>
#include <memory>
#include <vector>

#include "matchRecord.h"

namespace orlun {

class matchSequence {
public:
    // Adding changes nothing when memory runs out.
    void pushBack(const matchRecord& m)
    {
        if (chunks_.empty() || chunks_.back()->size() == chunkSize) {
            auto fresh = std::make_shared<chunk>();
            fresh->reserve(chunkSize);
            chunks_.push_back(std::move(fresh));
        }
        chunks_.back()->push_back(m);
        ++size_;
    }

    // Removes the last match.
    void popBack()
    {
        chunks_.back()->pop_back();
        if (chunks_.back()->empty())
            chunks_.pop_back();
        --size_;
    }

    void clear()
    {
        chunks_.clear();
        size_ = 0;
    }

    std::size_t size() const { return size_; }

    // Calls visit(match) for each match present now, in storage order, until it
    // answers false.
    template <class Visit>
    void forEach(Visit&& visit) const
    {
        const std::vector<std::shared_ptr<chunk>> present = chunks_;
        std::size_t left = size_;
        for (const auto& c : present)
            for (std::size_t i = 0; i < c->size() && left > 0; ++i, --left)
                if (!visit((*c)[i]))
                    return;
    }

private:
    static constexpr std::size_t chunkSize = 4096;
    using chunk = std::vector<matchRecord>; // reserved once: never reallocated

    std::vector<std::shared_ptr<chunk>> chunks_;
    std::size_t size_ = 0;
};

} // namespace orlun
