#include <gtest/gtest.h>

#include <random>
#include <string>

#include "decodedText.h"
#include "memoryBytes.h"
#include "plainDecoding.h"
#include "readError.h"
#include "trickleBytes.h"

using namespace orlun;
using namespace orlunTest;

namespace {

// All the text a decodedText gives, and the error that ends it.
struct outcome {
    std::string text;
    std::string error;
};

outcome decodeAll(byteSource& bytes)
{
    decodedText text(bytes, "kb.txt");
    outcome o;
    try {
        while (text.more()) {
        }
    } catch (const readError& e) {
        o.error = e.what();
    }
    o.text.assign(text.begin(), text.end());
    return o;
}

// What the plain decoders make of the bytes after the mark, with the error
// that the fault raises at the end of the text before it.
outcome expected(const std::string& bytes)
{
    decoded d;
    std::string fault;
    const char* description = readError::invalidTerm;
    if (bytes.starts_with("\xFF\xFE")) {
        const std::string units = bytes.substr(2);
        d = plainUtf16le(units);
        if (d.invalidAt != std::string::npos) {
            fault = "unpaired UTF-16 surrogate";
        } else if (units.size() % 2) {
            fault = "the last UTF-16 code unit lacks a byte";
            description = readError::unexpectedEnd;
        }
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        d = plainUtf8(bytes.substr(3));
        if (d.invalidAt != std::string::npos)
            fault = "invalid UTF-8";
    } else {
        d = plainWindows1252(bytes);
    }
    outcome o{d.utf8, {}};
    if (!fault.empty())
        o.error = readError::at(d.utf8, d.utf8.data() + d.utf8.size(), description, "kb.txt", fault).what();
    return o;
}

std::string randomFile(std::mt19937& random)
{
    switch (random() % 3) {
    case 0: return "\xFF\xFE" + randomUtf16le(random);
    case 1: return "\xEF\xBB\xBF" + randomUtf8(random);
    default: {
        std::string bytes = randomUtf8(random); // mostly ASCII, some bytes above 0x7F
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xEF\xBB\xBF"))
            bytes.insert(0, "x");
        return bytes;
    }
    }
}

} // namespace

// Bytes that come a few at a time cut sequences, pairs and units at every
// place: the text and its fault must be those of the plain decoders all the same.
TEST(decodedText, decodesWhateverTheChunksAsThePlainDecodersDo)
{
    for (unsigned seed : {1u, 2u, 3u, 20261214u}) {
        std::mt19937 random(seed);
        for (int step = 0; step < 2000; ++step) {
            const std::string bytes = randomFile(random);
            const outcome want = expected(bytes);
            for (std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
                trickleBytes trickled(bytes, most, seed + static_cast<unsigned>(step));
                const outcome got = decodeAll(trickled);
                ASSERT_EQ(got.text, want.text) << "seed " << seed << ", step " << step << ", at most " << most;
                ASSERT_EQ(got.error, want.error) << "seed " << seed << ", step " << step << ", at most " << most;
            }
            memoryBytes whole(bytes);
            const outcome got = decodeAll(whole);
            ASSERT_EQ(got.text, want.text) << "seed " << seed << ", step " << step;
            ASSERT_EQ(got.error, want.error) << "seed " << seed << ", step " << step;
        }
    }
}

// A text longer than one chunk, with a pair and a sequence across each chunk boundary.
TEST(decodedText, textsLongerThanAChunkComeWhole)
{
    const std::size_t chunk = std::size_t{1} << 20;
    const char32_t repeated[] = {0x1F600, 0xE9, 'x', 'y', 'z'};
    for (std::size_t offset : {0, 1, 2, 3}) {
        std::string text(offset, 'a'), utf16 = "\xFF\xFE";
        for (std::size_t i = 0; i < offset; ++i)
            utf16 += std::string("a\0", 2);
        auto unit = [&](char32_t u) {
            utf16 += static_cast<char>(u & 0xFF);
            utf16 += static_cast<char>(u >> 8);
        };
        while (text.size() < 3 * chunk) {
            for (char32_t c : repeated) {
                putUtf8(text, c);
                if (c >= 0x10000) {
                    unit(0xD800 + ((c - 0x10000) >> 10));
                    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
                } else {
                    unit(c);
                }
            }
        }
        for (const std::string& bytes : {"\xEF\xBB\xBF" + text, utf16}) {
            memoryBytes whole(bytes);
            const outcome got = decodeAll(whole);
            EXPECT_EQ(got.error, "");
            EXPECT_TRUE(got.text == text) << "offset " << offset;
        }
    }
}
