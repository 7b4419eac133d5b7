#include <gtest/gtest.h>

#include <string>

#include "lastLinesSink.h"

using namespace orlun;

namespace {
void writeLine(lastLinesSink& sink, std::string_view format, std::initializer_list<logValue> values)
{
    sink.put(format, std::span<const logValue>(values.begin(), values.size()));
}
} // namespace

TEST(lastLinesSink, keepsTheLastLinesOnly)
{
    lastLinesSink sink(3);
    for (int i = 0; i < 10; ++i)
        writeLine(sink, "line %\n", {static_cast<double>(i)});
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"line 7.0", "line 8.0", "line 9.0"}));
    EXPECT_EQ(sink.text(), "line 7.0\nline 8.0\nline 9.0\n");
}

TEST(lastLinesSink, entriesWithSeveralOrNoLineEnds)
{
    lastLinesSink sink(2);
    writeLine(sink, "a\nb\nc\n", {});
    EXPECT_EQ(sink.text(), "b\nc\n");
    writeLine(sink, "d", {});
    writeLine(sink, "%e\n", {std::string_view("-")});
    writeLine(sink, "tail", {});
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"c", "d-e", "tail"}));
    // A newline inside a value ends a line too.
    writeLine(sink, "%", {symbol("x\ny\n")});
    EXPECT_EQ(sink.text(), "tailx\ny\n");
}

TEST(lastLinesSink, valuesAreCopiedAndFormattedLater)
{
    lastLinesSink sink(10);
    {
        std::string name = "kb.txt";
        writeLine(sink, "Database % opened\n", {std::string_view(name)});
        name = "overwritten";
    }
    writeLine(sink, "Try Condition % Threshold % Weight %\n", {fact("a", "b"), 0.5, 1.0});
    EXPECT_EQ(sink.text(), "Database kb.txt opened\nTry Condition f(\"a\",\"b\") Threshold 0.5 Weight 1.0\n");
    const auto before = sink.generation();
    sink.clear();
    EXPECT_NE(sink.generation(), before);
    EXPECT_EQ(sink.text(), "");
}

TEST(lastLinesSink, aLongUnendedLineIsKeptWhole)
{
    lastLinesSink sink(2);
    writeLine(sink, "first\n", {});
    for (int i = 0; i < 5000; ++i)
        writeLine(sink, "%", {std::string_view("x")});
    writeLine(sink, "\nlast\n", {});
    const auto lines = sink.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(5000, 'x'));
    EXPECT_EQ(lines[1], "last");
}
