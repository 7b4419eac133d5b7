/*
 * These tests cover a sink that keeps only the last lines of what it is given, where each entry is
 * a format whose "%" places are filled from a list of values. The first tests check single cases:
 * lines that span several entries, an unended last line, values copied at put() so that changing
 * them afterwards changes nothing, and clear() changing generation(). The last test runs random
 * entries through the sink and through eagerLines, a plain reference that formats each write at
 * once, and compares the two.
 */
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lastLinesSink.h"

using namespace orlun;

namespace {
void writeLine(lastLinesSink& sink, std::string_view format, std::initializer_list<logValue> values)
{
    // The initializer_list ends when the call returns, so the sink must copy what it needs from
    // this span.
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
    // One entry gives three lines, and with room for two only "b" and "c" are left.
    EXPECT_EQ(sink.text(), "b\nc\n");
    writeLine(sink, "d", {});
    writeLine(sink, "%e\n", {std::string_view("-")});
    writeLine(sink, "tail", {});
    // "d" has no line end, so "-e\n" finishes it as "d-e". The unended "tail" is listed on top of
    // the two whole lines.
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"c", "d-e", "tail"}));
    // A newline inside a value ends a line too.
    writeLine(sink, "%", {symbol("x\ny\n")});
    // "tail" joins "x" to make "tailx", and "y" ends a second line, so "c" and "d-e" drop out.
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
    // A fact prints as f("a","b"), and 0.5 and 1.0 print as written.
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
    // Five thousand entries build one line, which must not be cut or split.
    for (int i = 0; i < 5000; ++i)
        writeLine(sink, "%", {std::string_view("x")});
    writeLine(sink, "\nlast\n", {});
    const auto lines = sink.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(5000, 'x'));
    EXPECT_EQ(lines[1], "last");
}

TEST(lastLinesSink, aValueWithoutPlaceEndsNoLine)
{
    // More values than "%": the extra ones print nothing, so their line ends must
    // not make the sink drop lines it still has to show.
    lastLinesSink sink(2);
    writeLine(sink, "a\n", {});
    writeLine(sink, "b\n", {});
    // The format has no place for the value, so its "\n\n" prints nothing and must not push "a" or
    // "b" out.
    writeLine(sink, "", {std::string_view("\n\n")});
    writeLine(sink, "c\n", {});
    writeLine(sink, "", {std::string_view("\n\n")});
    EXPECT_EQ(sink.text(), "b\nc\n");
}

TEST(lastLinesSink, linesOfManyFormatsAreCountedRight)
{
    // More formats than the sink remembers at once: each is counted again.
    lastLinesSink sink(3);
    std::deque<std::string> formats;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 400; ++i) {
            if (round == 0)
                formats.push_back("format " + std::to_string(i) + (i % 2 ? " %\n" : " %\n\n"));
            writeLine(sink, formats[i], {static_cast<double>(i)});
        }
    // The last three lines are format 398's line, the empty line after it, and format 399's line.
    EXPECT_EQ(sink.text(), "format 398 398.0\n\nformat 399 399.0\n");
}

namespace {

// The plain reference: every write formatted at once; whole lines in a deque of
// at most maxLines, and the line not yet ended.
class eagerLines {
public:
    explicit eagerLines(std::size_t maxLines) : maxLines_(maxLines) {}

    void put(std::string_view format, std::span<const logValue> values)
    {
        std::string text;
        formatLine(text, format, values);
        // Each newline moves the open line into whole_ and drops the oldest whole line past
        // maxLines_.
        for (const char c : text) {
            if (c != '\n') {
                open_ += c;
                continue;
            }
            whole_.push_back(std::exchange(open_, {}));
            if (whole_.size() > maxLines_)
                whole_.pop_front();
        }
    }
    void clear() { whole_.clear(), open_.clear(); }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> result(whole_.begin(), whole_.end());
        if (!open_.empty())
            result.push_back(open_);
        return result;
    }
    std::string text() const
    {
        std::string result;
        for (const auto& line : whole_)
            result += line + "\n";
        // The open line comes last, with no newline after it.
        return result + open_;
    }

private:
    std::size_t maxLines_;
    std::deque<std::string> whole_;
    std::string open_;
};

// Formats as literals are: the sink keeps their addresses.
constexpr std::string_view formats[] = {
    "Matching rule: %\n", "Try Condition % Threshold % Weight %\n", "Running AND mode.\n", "%", "no line end ",
    "AW: %, WCF: %\n", "Engine % set.\n", "Replace existing: %N %V\n", "two\nlines %\n", "%%%%%%%%%%\n",
    "% more values than places\n", "", "\n\n\n",
};
constexpr const char* texts[] = {"", "x", "a\nb", "\n", "long text without a line end, longer than a word or two",
                                 "100% done\n", "tab\there\n\n"};
const double reals[] = {0.0, -0.0, 0.5, 1.0 / 3.0, 1e300, -2.5e-12, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()};

logValue randomValue(std::mt19937& random, std::vector<std::unique_ptr<std::string>>& storage)
{
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    switch (pick(5)) {
    case 0: {
        // A text in storage that the sink must not rely on: it is overwritten below.
        storage.push_back(std::make_unique<std::string>(texts[pick(std::size(texts))]));
        // The text is overwritten with '?' after put(), so the sink has to copy it.
        return std::string_view(*storage.back());
    }
    case 1: return symbol(texts[pick(std::size(texts))]);
    case 2: return reals[pick(std::size(reals))];
    case 3: return fact(symbol(texts[pick(std::size(texts))]), symbol("value" + std::to_string(pick(3))));
    default: return objectRef{pick(2) ? "engine" : "data_factFile", reinterpret_cast<const void*>(pick(1000) * 8)};
    }
}

} // namespace

TEST(lastLinesSink, keepsWhatAnEagerListKeeps)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 random(seed);
        // Seeds 1 to 4 keep 1 to 4 lines; seeds 5 and 6 keep 1000.
        const std::size_t maxLines = seed <= 4 ? seed : 1000;
        lastLinesSink sink(maxLines);
        eagerLines reference(maxLines);
        std::uint64_t generation = sink.generation();
        for (int step = 0; step < 3000; ++step) {
            std::vector<std::unique_ptr<std::string>> storage;
            std::vector<logValue> values;
            // Most entries get 0 to 4 values. One draw in eight allows up to 12, which is more
            // values than most formats have places for.
            const std::size_t count = std::uniform_int_distribution<std::size_t>(0, random() % 8 == 0 ? 12 : 4)(random);
            for (std::size_t i = 0; i < count; ++i)
                values.push_back(randomValue(random, storage));
            const std::string_view format = formats[random() % std::size(formats)];
            // About one step in 200 clears both the sink and the reference.
            if (random() % 200 == 0) {
                sink.clear();
                reference.clear();
            } else {
                sink.put(format, values);
                reference.put(format, values);
            }
            for (auto& text : storage)
                text->assign(text->size(), '?');
            // Every step, whether a put or a clear, must change the generation.
            ASSERT_NE(sink.generation(), generation) << "seed " << seed << " step " << step;
            generation = sink.generation();
            if (maxLines == 1000 && step % 50 != 0)
                continue; // the long list is compared now and then only
            ASSERT_EQ(sink.text(), reference.text()) << "seed " << seed << " step " << step;
            ASSERT_EQ(sink.lines(), reference.lines()) << "seed " << seed << " step " << step;
            // text() is checked again after lines() to show that lines() leaves the sink's text as
            // it was.
            ASSERT_EQ(sink.text(), reference.text()) << "seed " << seed << " step " << step;
        }
        EXPECT_EQ(sink.text(), reference.text()) << "seed " << seed;
    }
}
