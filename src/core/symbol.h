#pragma once
// An interned, immutable text: equal texts share one symbol, so comparing
// and hashing cost a pointer operation. The table lives for the process.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace orlun {

class symbol {
public:
    symbol();                        // the empty text
    explicit symbol(std::string_view text);
    symbol(const char* text) : symbol(std::string_view(text)) {}

    // The table's hash of a text. A cache in front of the table computes it
    // once and hands it back with the text, which must be the same.
    static std::size_t hashOf(std::string_view text);
    symbol(std::string_view text, std::size_t hash);

    // out[i] = symbol(texts[i], hashes[i]) for every i, the lookups overlapping
    // in memory: worth it when the texts are many and spread over the table.
    static void make(std::span<const std::string_view> texts, std::span<const std::size_t> hashes,
                     std::span<symbol> out);

    // Drops the texts interned while it lives, unless kept: for a reading that
    // may fail, whose symbols nothing holds once it has failed.
    class provisional {
    public:
        provisional();
        ~provisional();
        provisional(const provisional&) = delete;
        provisional& operator=(const provisional&) = delete;
        void keep() { kept_ = true; }

    private:
        std::size_t mark_;
        bool kept_ = false;
    };

    // How many texts are interned.
    static std::size_t count();

    const std::string& str() const { return *text_; }
    std::string_view view() const { return *text_; }
    bool empty() const { return text_->empty(); }

    friend bool operator==(symbol a, symbol b) { return a.text_ == b.text_; }
    friend bool operator!=(symbol a, symbol b) { return a.text_ != b.text_; }

    std::size_t hash() const { return std::hash<const void*>()(text_); }

private:
    const std::string* text_;
};

} // namespace orlun

template <>
struct std::hash<orlun::symbol> {
    std::size_t operator()(orlun::symbol s) const noexcept { return s.hash(); }
};
