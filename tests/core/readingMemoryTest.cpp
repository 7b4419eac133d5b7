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

// A UTF-16LE fact file of `frames` objects whose texts are all new to the
// reader (they carry `tag`), broken in its last line when asked. Written as
// text, so that the test itself makes no symbols of them.
void writeFile(const std::string& name, const std::string& tag, int frames, bool broken)
{
    std::string text;
    for (int i = 0; i < frames; ++i)
        text += "frame(\"" + tag + " object " + std::to_string(i) + "\",[s(f(\"" + tag + " name " +
                std::to_string(i % 1000) + "\",\"" + tag + " value " + std::to_string(i) + "\"),0.5,native)]).\n";
    if (broken)
        text += "frame(";
    writeBytes(name, utf16le(text));
}

enum outcome { asExpected, wrongError, noError, otherError, changed };

} // namespace

TEST(readingMemory, memoryThatRunsOutIsAFileErrorNamingTheFile)
{
    if (sanitized)
        GTEST_SKIP() << "a limit on the address space stops the sanitizers' own memory";
    scratchFolder folder;
    const std::string huge = folder / "huge.txt", many = folder / "many.txt";
    writeBytes(huge, "");
    ASSERT_EQ(::truncate(huge.c_str(), off_t{4} << 30), 0); // larger than the memory left
    writeFile(many, "m", 300000, false);                    // whose records need more than is left
    for (const std::string& name : {huge, many}) {
        SCOPED_TRACE(name);
        const int ended = inChild([&] {
            data_factFile kb(folder / "kb.txt");
            kb.append_frame("held", {});
            const std::string before = textOf(kb);
            const rlimit limit{addressSpace() + (std::size_t{64} << 20), RLIM_INFINITY};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                return int(otherError);
            try {
                kb.appendDatabase(name);
                return int(noError);
            } catch (const fileError& e) {
                if (textOf(kb) != before)
                    return int(changed);
                return e.description() == std::string(fileError::cannotRead) && e.systemError() == ENOMEM &&
                               e.fileName() == name &&
                               e.userMessage() == "Cannot read the specified file: " + name + " (Cannot allocate memory)"
                           ? int(asExpected)
                           : int(wrongError);
            } catch (...) {
                return int(otherError);
            }
        });
        EXPECT_EQ(ended, asExpected);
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
