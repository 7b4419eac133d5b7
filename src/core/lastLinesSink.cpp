#include "lastLinesSink.h"

#include <bit>
#include <cstring>

namespace orlun {

namespace {

std::size_t countNewlines(std::string_view text)
{
    std::size_t n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
        ++n;
        ++p;
    }
    return n;
}

} // namespace

lastLinesSink::lastLinesSink(std::size_t maxLines) : maxLines_(maxLines), ring_(std::bit_ceil(maxLines + 16)), lineEnds_(ring_.size())
{
}

std::size_t lastLinesSink::formatNewlines(std::string_view format)
{
    // Formats are literals, and nearly always the same few: remember them by address.
    auto& recent = recent_[(reinterpret_cast<std::uintptr_t>(format.data()) >> 3) % recent_.size()];
    if (recent.data != format.data() || recent.size != format.size())
        recent = {format.data(), format.size(), countNewlines(format)};
    return recent.newlines;
}

void lastLinesSink::put(std::string_view format, std::span<const logValue> values)
{
    if (count_ == ring_.size())
        grow();
    entry& e = at(count_);
    e.format = format;
    std::size_t newlines = formatNewlines(format);
    e.count = values.size();
    if (values.size() > e.values.size())
        e.more.resize(values.size() - e.values.size());
    e.texts.clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const logValue& value = values[i];
        switch (value.index()) {
        case 0: {
            // Texts come from write(), whose lines must be counted; a symbol
            // with a line end inside is rare and only makes the ring keep more.
            const std::string_view text = std::get<0>(value);
            e.value(i) = textRange{static_cast<std::uint32_t>(e.texts.size()), static_cast<std::uint32_t>(text.size())};
            e.texts.append(text);
            newlines += countNewlines(text);
            break;
        }
        case 1: e.value(i) = std::get<1>(value); break;
        case 2: e.value(i) = std::get<2>(value); break;
        case 3: e.value(i) = std::get<3>(value); break;
        default: e.value(i) = std::get<4>(value); break;
        }
    }
    const bool endsLine = !format.empty() && format.back() == '\n';
    lineEnds_[(first_ + count_) & (ring_.size() - 1)] = static_cast<std::uint32_t>(newlines * 2 + endsLine);
    ++count_;
    newlines_ += newlines;
    ++generation_;
    dropOldEntries();
}

void lastLinesSink::dropOldEntries()
{
    // The oldest entry may go once the entries after it hold the last maxLines
    // whole lines without any of its text.
    while (count_ > 1) {
        const std::uint32_t oldest = lineEnds_[first_];
        const std::size_t rest = newlines_ - oldest / 2;
        if (!(rest > maxLines_ || (rest == maxLines_ && (oldest & 1))))
            return;
        newlines_ = rest;
        first_ = (first_ + 1) & (ring_.size() - 1);
        --count_;
    }
}

void lastLinesSink::grow()
{
    std::vector<entry> larger(ring_.size() * 2);
    std::vector<std::uint32_t> largerLineEnds(larger.size());
    for (std::size_t i = 0; i < count_; ++i) {
        largerLineEnds[i] = lineEnds_[(first_ + i) & (ring_.size() - 1)];
        larger[i] = std::move(at(i));
    }
    ring_ = std::move(larger);
    lineEnds_ = std::move(largerLineEnds);
    first_ = 0;
}

std::string lastLinesSink::text() const
{
    std::string all;
    std::vector<logValue> view;
    for (std::size_t i = 0; i < count_; ++i) {
        const entry& e = at(i);
        view.clear();
        for (std::size_t v = 0; v < e.count; ++v) {
            const keptValue& kept = e.value(v);
            if (const auto* range = std::get_if<textRange>(&kept))
                view.emplace_back(std::string_view(e.texts).substr(range->offset, range->size));
            else
                std::visit([&](const auto& v) {
                    if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, textRange>)
                        view.emplace_back(v);
                }, kept);
        }
        formatLine(all, e.format, view);
    }
    // Keep the last maxLines whole lines and what follows them.
    std::size_t excess = countNewlines(all);
    excess = excess > maxLines_ ? excess - maxLines_ : 0;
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
    first_ = count_ = newlines_ = 0;
    ++generation_;
}

} // namespace orlun
