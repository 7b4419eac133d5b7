#include <gtest/gtest.h>

#include <string>

#include "symbol.h"

using orlun::symbol;

TEST(symbol, equalTextsShareOneSymbol)
{
    std::string built = "co";
    built += "lor";
    EXPECT_EQ(symbol("color"), symbol(built));
    EXPECT_EQ(&symbol("color").str(), &symbol(built).str());
}

TEST(symbol, comparisonIsExactAndCaseSensitive)
{
    EXPECT_NE(symbol("Color"), symbol("color"));
    EXPECT_NE(symbol("color "), symbol("color"));
    EXPECT_EQ(symbol(), symbol(""));
    EXPECT_TRUE(symbol().empty());
}

TEST(symbol, keepsAnyText)
{
    const std::string text("a\0b\tc\n\xF0\x9F\x98\x80", 10);
    EXPECT_EQ(symbol(text).str(), text);
}
