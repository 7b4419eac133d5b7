/*
 * Tests of textForm's text for reals, quoted strings and facts, and of stdio's writes into a
 * captured sink. Each test sets up its own capturedOutput, and the tests read its sink's text.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "captureSink.h"
#include "stdioStream.h"
#include "textForm.h"

using namespace orlun;

using orlunTest::capturedOutput;

// A whole number keeps ".0", exponents get at least two digits, and -0.0 keeps its sign, but a
// negative NaN prints as plain "nan".
TEST(textForm, realsPrintShortestAndReadBack)
{
    struct row { double value; const char* text; };
    const row rows[] = {
        {1.0, "1.0"}, {0.5, "0.5"}, {-2.0, "-2.0"}, {0.1, "0.1"}, {1e20, "1e+20"}, {1e-7, "1e-07"},
        {0.0, "0.0"}, {-0.0, "-0.0"}, {123456789.0, "123456789.0"},
        {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"}, {-std::nan(""), "nan"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(textForm::real(r.value), r.text);
    // The sum 0.1+0.2 (not 0.3), the smallest subnormal, the largest finite and the smallest
    // normal double must each read back through from_chars to the very same value.
    for (double d : {0.1 + 0.2, 5e-324, 1.7976931348623157e308, 2.2250738585072014e-308}) {
        const std::string text = textForm::real(d);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, d) << text;
    }
}

TEST(textForm, quotedEscapes)
{
    EXPECT_EQ(textForm::quoted(""), "\"\"");
    EXPECT_EQ(textForm::quoted("a\"b\\c\nd\re\tf"), R"("a\"b\\c\nd\re\tf")");
    EXPECT_EQ(textForm::quoted(std::string("\x01\x1f", 2)), R"("\u0001\u001F")");
    EXPECT_EQ(textForm::quoted("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
    EXPECT_EQ(textForm::factText(fact("color", "red")), R"(f("color","red"))");
}

TEST(stdio, writefFillsPlaceholdersInOrder)
{
    capturedOutput out;
    // Each % takes the next argument in order, and %N and %V each take one too, so symbols print
    // bare.
    stdio::writef("Try Condition % Threshold % Weight %\n", fact("color", "red"), 0.5, 1.0);
    stdio::writef("Replace existing: %N %V\n", symbol("n"), symbol("v"));
    stdio::writef("Database % opened\n", std::string("kb.txt"));
    stdio::writef("Engine % set.\n", objectRef{"engine", nullptr});
    // Only the start is compared, since the text after "engine(" is not fixed by this test.
    EXPECT_TRUE(out.sink->text.starts_with(
              "Try Condition f(\"color\",\"red\") Threshold 0.5 Weight 1.0\n"
              "Replace existing: n v\n"
              "Database kb.txt opened\n"
              "Engine engine("))
        << out.sink->text;
}

TEST(stdio, writeKeepsPercentSigns)
{
    capturedOutput out;
    // Unlike writef, write treats % as plain text.
    stdio::write("100% done\n");
    EXPECT_EQ(out.sink->text, "100% done\n");
}

TEST(stdio, nullSinkDropsEverything)
{
    capturedOutput out;
    // While the nullSink is set, output is dropped, and restoring out.sink resumes capture, so
    // only "kept" arrives.
    stdio::setSink(std::make_shared<nullSink>());
    stdio::write("lost\n");
    stdio::setSink(out.sink);
    stdio::write("kept\n");
    EXPECT_EQ(out.sink->text, "kept\n");
}
