/*
 * Checks that symbol interns text. Equal texts, however they were built, give one symbol that
 * shares one stored string, and comparison is exact byte for byte. Any bytes survive, and both
 * single construction and batch make with precomputed hashes agree with a map that remembers the
 * first string address for each text.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "symbol.h"

using orlun::symbol;

TEST(symbol, equalTextsShareOneSymbol)
{
    std::string built = "co";
    built += "lor";
    EXPECT_EQ(symbol("color"), symbol(built));
    // The same address from str() shows that both refer to one stored string, not two equal
    // copies.
    EXPECT_EQ(&symbol("color").str(), &symbol(built).str());
}

TEST(symbol, comparisonIsExactAndCaseSensitive)
{
    EXPECT_NE(symbol("Color"), symbol("color"));
    EXPECT_NE(symbol("color "), symbol("color"));
    // A default symbol is the empty text.
    EXPECT_EQ(symbol(), symbol(""));
    EXPECT_TRUE(symbol().empty());
}

TEST(symbol, keepsAnyText)
{
    // Ten bytes, given with their length so the embedded zero byte is kept, along with a tab, a
    // newline and four high bytes.
    const std::string text("a\0b\tc\n\xF0\x9F\x98\x80", 10);
    EXPECT_EQ(symbol(text).str(), text);
}

// Against a plain map from text to the first symbol made for it: texts around
// the 15 bytes that the table keeps beside each entry, with zero bytes, made
// one by one and in batches.
TEST(symbol, internsLikeAPlainMap)
{
    std::map<std::string, const std::string*> model;
    for (unsigned seed : {5u, 6u, 7u}) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> length(0, 20), letter(0, 3), batchSize(1, 40);
        auto text = [&] {
            std::string t(static_cast<std::size_t>(length(random)), 'a');
            for (char& c : t)
                c = "ab\0\xC3"[letter(random)];
            return t;
        };
        for (int step = 0; step < 3000; ++step) {
            std::vector<std::string> texts(static_cast<std::size_t>(batchSize(random)));
            for (auto& t : texts)
                t = text();
            std::vector<std::string_view> views(texts.begin(), texts.end());
            std::vector<std::size_t> hashes;
            for (auto v : views)
                hashes.push_back(symbol::hashOf(v));
            std::vector<symbol> made(texts.size());
            // Odd steps intern a batch through make, with hashes from hashOf; even steps intern
            // one text at a time.
            if (step % 2)
                symbol::make(views, hashes, made);
            else
                for (std::size_t i = 0; i < texts.size(); ++i)
                    made[i] = symbol(texts[i]);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                // emplace keeps the first address seen for a text, so every later symbol for that
                // text must return the same string.
                const std::string* expected = model.emplace(texts[i], &made[i].str()).first->second;
                ASSERT_EQ(&made[i].str(), expected) << "seed " << seed << ", step " << step;
                ASSERT_EQ(made[i].str(), texts[i]);
            }
        }
    }
    // Many distinct texts must have been interned across the three seeds, not just a few repeated
    // ones.
    EXPECT_GT(model.size(), 10000u);
}
