/*
 * Tests fileBytes, which reads a whole file into memory. Contents of 0 bytes, 1 byte and three
 * mebibytes come back unchanged, and what was read stays intact after the file shrinks. A size
 * change between taking the size and reading raises a cannotRead fileError. Directories, FIFOs and
 * devices are refused with cannotOpen before any read, leaving the knowledge base and the captured
 * output untouched.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "data_factFile.h"
#include "factFileTesting.h"
#include "fileBytes.h"
#include "fileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orlun;
using namespace factFileTesting;

namespace {

// Bytes cycle through 'a' to 'z', so for n = 28 the last two bytes are "ab". A misplaced or lost
// chunk shows up in the comparison.
std::string someBytes(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// Closes the descriptor at scope exit, also when an ASSERT returns early. A negative fd from a
// failed open is left alone.
struct descriptorGuard {
    int fd;
    ~descriptorGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TEST(fileBytes, readsTheWholeFile)
{
    scratchFolder folder;
    // The third size is 3 << 20, which is 3145728 bytes.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3} << 20}) {
        const std::string bytes = someBytes(size);
        writeBytes(folder / "kb.txt", bytes);
        EXPECT_EQ(fileBytes(folder / "kb.txt").bytes(), bytes) << size;
    }
}

TEST(fileBytes, whatWasReadOutlivesAFileThatShrinks)
{
    // Reading through a memory map, the first touch of a page past the new
    // end of the file killed the program with SIGBUS.
    scratchFolder folder;
    const std::string bytes = someBytes(4 << 20);
    writeBytes(folder / "kb.txt", bytes);
    // The read happens here, before the truncate, so the bytes held must survive the file's
    // shrinking to zero.
    fileBytes read(folder / "kb.txt");
    ASSERT_EQ(::truncate((folder / "kb.txt").c_str(), 0), 0);
    EXPECT_EQ(read.bytes().size(), bytes.size());
    EXPECT_EQ(read.bytes(), bytes);
}

// The size is taken when the file is opened; another process then changes
// the file before or during the read.
TEST(fileBytes, aFileThatChangesSizeWhileItIsReadIsAReadingError)
{
    scratchFolder folder;
    const std::string name = folder / "kb.txt";
    const std::size_t size = 1 << 20;
    const struct {
        const char* what;
        off_t newSize; // -1: unchanged
    } cases[] = {{"unchanged", -1}, {"truncated", 0}, {"shrunk", size / 2}, {"grown", size + 1}, {"doubled", 2 * size}};
    for (const auto& c : cases) {
        writeBytes(name, someBytes(size));
        descriptorGuard fd{::open(name.c_str(), O_RDONLY)};
        ASSERT_GE(fd.fd, 0);
        // The size comes from fstat before the truncate, so readAll is given the old size, 1 <<
        // 20, while the file now holds newSize bytes.
        struct stat info{};
        ASSERT_EQ(::fstat(fd.fd, &info), 0);
        if (c.newSize >= 0) {
            ASSERT_EQ(::truncate(name.c_str(), c.newSize), 0);
        }
        // Success is expected only for "unchanged". The four other cases, growth to size + 1
        // included, must throw cannotRead naming the file.
        try {
            const fileBytes read = fileBytes::readAll(fd.fd, static_cast<std::size_t>(info.st_size), name);
            EXPECT_EQ(c.newSize, -1) << c.what << ": the change went unnoticed";
            EXPECT_EQ(read.bytes(), someBytes(size)) << c.what;
        } catch (const fileError& e) {
            EXPECT_NE(c.newSize, -1) << c.what;
            EXPECT_EQ(e.description(), fileError::cannotRead) << c.what;
            EXPECT_EQ(e.fileName(), name) << c.what;
            EXPECT_EQ(e.userMessage(),
                      "Cannot read the specified file: " + name + " (The file changed while it was read)");
        }
    }
}

TEST(fileBytes, whatIsNotARegularFileIsRefusedAtOnce)
{
    scratchFolder folder;
    fs::create_directory(folder / "folder.txt");
    ASSERT_EQ(::mkfifo((folder / "fifo.txt").c_str(), 0600), 0);
    // A writer that stays silent: reading the FIFO would wait for it for ever.
    descriptorGuard writer{::open((folder / "fifo.txt").c_str(), O_RDWR | O_NONBLOCK)};
    ASSERT_GE(writer.fd, 0);
    const struct {
        std::string name;
        const char* reason;
    } cases[] = {
        {folder / "folder.txt", "Is a directory"},
        {folder / "fifo.txt", "Not a regular file"},
        {"/dev/zero", "Not a regular file"}, // would fill the memory
        {"/dev/null", "Not a regular file"},
    };
    // A read that waits ends the test rather than hanging it.
    ::alarm(20);
    // Each case starts a fresh data_factFile holding one frame. The text check after the throw
    // then shows that the refused append added nothing.
    for (const auto& c : cases) {
        capturedOutput out;
        data_factFile kb(folder / "kb.txt");
        kb.append_frame("held", {});
        try {
            kb.appendDatabase(c.name);
            ADD_FAILURE() << "read " << c.name;
        } catch (const fileError& e) {
            EXPECT_EQ(e.description(), fileError::cannotOpen);
            EXPECT_EQ(e.fileName(), c.name);
            EXPECT_EQ(e.userMessage(), "Cannot create or open the specified file: " + c.name + " (" + c.reason + ")");
        }
        EXPECT_EQ(textOf(kb), "frame(\"held\",[]).\n");
        // The refusal prints nothing, so the error reaches the caller only as the exception.
        EXPECT_EQ(out.text(), "");
    }
    ::alarm(0);
}
