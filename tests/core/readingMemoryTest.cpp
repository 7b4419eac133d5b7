// What a reading leaves of the memory: when memory runs out, a file error and
// the knowledge base as it was; after a failed reading, no more memory held
// than after the first.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "data_factFile.h"
#include "childProcess.h"
#include "factFileTesting.h"
#include "fileError.h"
#include "readError.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orlun;
using namespace factFileTesting;
using orlunTest::inChild;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true; // its own allocator and shadow memory: sizes say nothing
#else
constexpr bool sanitized = false;
#endif

std::size_t statmField(int field)
{
    std::ifstream statm("/proc/self/statm");
    std::size_t value = 0;
    for (int i = 0; i <= field; ++i)
        statm >> value;
    return value * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::size_t addressSpace() { return statmField(0); }
std::size_t resident() { return statmField(1); }

// The most address space the process has held, from the kernel's own record.
std::size_t peakAddressSpace()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    std::size_t kib = 0;
    while (status >> field)
        if (field == "VmPeak:" && status >> kib)
            return kib << 10;
    return 0;
}

// The text of `frames` objects whose texts are all new to the reader (they
// carry `tag`). Kept as text, so that the test itself makes no symbols of them.
std::string framesText(const std::string& tag, int frames)
{
    std::string text;
    for (int i = 0; i < frames; ++i)
        text += "frame(\"" + tag + " object " + std::to_string(i) + "\",[s(f(\"" + tag + " name " +
                std::to_string(i % 1000) + "\",\"" + tag + " value " + std::to_string(i) + "\"),0.5,native)]).\n";
    return text;
}

// Such objects as a UTF-16LE fact file, broken in its last line when asked.
void writeFile(const std::string& name, const std::string& tag, int frames, bool broken)
{
    std::string text = framesText(tag, frames);
    if (broken)
        text += "frame(";
    writeBytes(name, utf16le(text));
}

// A UTF-16LE file's text as UTF-8 takes up to three bytes for every two.
std::size_t decodedSize(std::size_t fileSize) { return fileSize / 2 * 3; }

enum outcome { asExpected, wrongError, noError, otherError, changed, ranOutAtTheText, recordsMissing };

} // namespace

TEST(readingMemory, memoryThatRunsOutIsAFileErrorNamingTheFile)
{
    if (sanitized)
        GTEST_SKIP() << "a limit on the address space stops the sanitizers' own memory";
    scratchFolder folder;
    const std::string huge = folder / "huge.txt", many = folder / "many.txt", few = folder / "few.txt";
    writeBytes(huge, "");
    ASSERT_EQ(::truncate(huge.c_str(), off_t{4} << 30), 0);
    // Of one size, so the reader reserves as much for either text; the room
    // left beside it is far less than many records need, and more than
    // enough for few records and the comments that pad them.
    constexpr int manyFrames = 300000, fewFrames = 10;
    const std::string manyText = framesText("m", manyFrames);
    std::string fewText = framesText("f", fewFrames);
    while (fewText.size() < manyText.size())
        fewText += "% nothing but the size of the file\n";
    fewText.resize(manyText.size()); // the last comment runs to the end
    const std::string manyBytes = utf16le(manyText);
    ASSERT_EQ(utf16le(fewText).size(), manyBytes.size());
    writeBytes(many, manyBytes);
    writeBytes(few, utf16le(fewText));
    const std::size_t decoded = decodedSize(manyBytes.size());
    constexpr std::size_t room = std::size_t{16} << 20;
    constexpr std::size_t chunk = std::size_t{2} << 20; // of the file's bytes, beside the text

    struct {
        const char* what;
        std::string name;
        int frames;
        bool textFits;
        std::size_t left; // above the address space in use
        outcome expected;
    } const cases[] = {
        {"the file is larger than the memory left", huge, 0, false, room, asExpected},
        {"the text fits, its records do not", many, manyFrames, true, decoded + chunk + room, asExpected},
        {"the text fits, and so do its records", few, fewFrames, true, decoded + chunk + room, noError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int ended = inChild([&] {
            data_factFile kb(folder / "kb.txt");
            kb.append_frame("held", {});
            const std::string before = textOf(kb);
            const std::size_t base = addressSpace();
            const rlimit limit{base + c.left, RLIM_INFINITY};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                return int(otherError);
            try {
                kb.appendDatabase(c.name);
                return kb.frameCount() == 1 + std::size_t(c.frames) ? int(noError) : int(recordsMissing);
            } catch (const fileError& e) {
                if (textOf(kb) != before)
                    return int(changed);
                if (e.description() != std::string(fileError::cannotRead) || e.systemError() != ENOMEM ||
                    e.fileName() != c.name ||
                    e.userMessage() != "Cannot read the specified file: " + c.name + " (Cannot allocate memory)")
                    return int(wrongError);
                // Past the text's room, which the reader had taken.
                if (c.textFits && peakAddressSpace() < base + decoded)
                    return int(ranOutAtTheText);
                return int(asExpected);
            } catch (...) {
                return int(otherError);
            }
        });
        EXPECT_EQ(ended, c.expected);
    }
}

// The same file again and again, or five files alike: each failed reading
// gives back what it took, the texts it made symbols of included.
TEST(readingMemory, aFailedReadingGivesItsMemoryBack)
{
    if (sanitized)
        GTEST_SKIP() << "the sanitizers' allocator keeps what is freed for a while";
    scratchFolder folder;
    // Written by another process, whose memory the reader does not share.
    inChild([&] {
        for (char tag = 'a'; tag <= 'e'; ++tag)
            writeFile(folder / std::string(1, tag), std::string(1, tag), 100000, true);
        return 0;
    });
    const int ended = inChild([&] {
        data_factFile kb(folder / "kb.txt");
        auto failedRead = [&](const std::string& name) {
            try {
                kb.appendDatabase(name);
            } catch (const readError&) {
                return true;
            }
            return false;
        };
        if (!failedRead(folder / "a"))
            return int(noError);
        const std::size_t once = resident();
        for (int i = 0; i < 4; ++i)
            failedRead(folder / "a");
        const std::size_t sameFile = resident();
        for (const char* name : {"b", "c", "d", "e"})
            failedRead(folder / name);
        const std::size_t otherFiles = resident();
        std::fprintf(stderr, "resident after one failed reading %zu KiB, after five of one file %zu KiB, "
                             "after five files %zu KiB\n", once >> 10, sameFile >> 10, otherFiles >> 10);
        return sameFile <= once + once / 10 && otherFiles <= once + once / 10 ? int(asExpected) : int(changed);
    });
    EXPECT_EQ(ended, asExpected);
}
