#include "lastLinesSink.h"

#include <algorithm>

namespace orlun {

namespace {

std::size_t countNewlines(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

lastLinesSink::lastLinesSink(std::size_t maxLines) : maxLines_(maxLines) {}

void lastLinesSink::put(std::string_view format, std::span<const logValue> values)
{
    entry e;
    if (!spare_.empty()) {
        e = std::move(spare_.back());
        spare_.pop_back();
    }
    e.format.assign(format);
    e.newlines = countNewlines(format);
    e.endsLine = !format.empty() && format.back() == '\n';
    e.values.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto& target = e.values[i];
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string_view>) {
                    // Reuse the slot's string when it already holds one.
                    if (auto* s = std::get_if<std::string>(&target))
                        s->assign(v);
                    else
                        target.template emplace<std::string>(v);
                    e.newlines += countNewlines(v);
                } else if constexpr (std::is_same_v<T, symbol>) {
                    target = v;
                    e.newlines += countNewlines(v.view());
                } else {
                    target = v;
                }
            },
            values[i]);
    }
    newlines_ += e.newlines;
    entries_.push_back(std::move(e));
    ++generation_;
    dropOldEntries();
}

void lastLinesSink::dropOldEntries()
{
    // The oldest entry may go once the entries after it hold the last maxLines
    // whole lines without any of its text.
    auto droppable = [&](const entry& e) {
        const std::size_t rest = newlines_ - e.newlines;
        return rest > maxLines_ || (rest == maxLines_ && e.endsLine);
    };
    while (entries_.size() > 1 && droppable(entries_.front())) {
        newlines_ -= entries_.front().newlines;
        if (spare_.size() < 64)
            spare_.push_back(std::move(entries_.front()));
        entries_.pop_front();
    }
}

std::string lastLinesSink::text() const
{
    std::string all;
    std::vector<logValue> view;
    for (const auto& e : entries_) {
        view.clear();
        for (const auto& v : e.values)
            std::visit(
                [&](const auto& x) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>)
                        view.emplace_back(std::string_view(x));
                    else
                        view.emplace_back(x);
                },
                v);
        formatLine(all, e.format, view);
    }
    // The oldest kept entry may end more whole lines than fit: cut from the front.
    std::size_t excess = newlines_ > maxLines_ ? newlines_ - maxLines_ : 0;
    std::size_t cut = 0;
    for (; excess > 0; --excess)
        cut = all.find('\n', cut) + 1;
    all.erase(0, cut);
    return all;
}

std::vector<std::string> lastLinesSink::lines() const
{
    const std::string all = text();
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            result.emplace_back(all.substr(start));
            break;
        }
        result.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

void lastLinesSink::clear()
{
    entries_.clear();
    newlines_ = 0;
    ++generation_;
}

} // namespace orlun
