#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "data_factFile.h"
#include "factFileTesting.h"
#include "file.h"
#include "fileError.h"
#include "inputFile.h"
#include "readError.h"
#include "symbol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orlun;
using namespace factFileTesting;

namespace {

std::string someBytes(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

struct descriptorGuard {
    int fd;
    ~descriptorGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A fact file of about 200 KB whose objects all carry the given value: two
// values of one length give two versions of one size.
std::string version(const std::string& value)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "frame(\"object " + std::to_string(100000 + i) + "\",[s(f(\"colour\",\"" + value + "\"),1.0,native)]).\n";
    return utf16le(text);
}

// Far in the past, so that any change the test makes gives the file a new
// time, however coarse the file system's clock.
void makeOld(const std::string& name)
{
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}

// Reads through ::read, but stops once `after` bytes have been given and lets
// `disturb` change the file before the next read.
inputFile::readCall disturbedAfter(std::size_t after, std::function<void()> disturb)
{
    auto given = std::make_shared<std::size_t>(0);
    return [=](int fd, char* into, std::size_t n) -> ssize_t {
        if (*given >= after && disturb) {
            disturb();
            const_cast<std::function<void()>&>(disturb) = nullptr;
        }
        if (*given < after)
            n = std::min(n, after - *given);
        const ssize_t got = ::read(fd, into, n);
        if (got > 0)
            *given += static_cast<std::size_t>(got);
        return got;
    };
}

} // namespace

TEST(inputFile, givesTheWholeFile)
{
    scratchFolder folder;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3} << 20}) {
        const std::string bytes = someBytes(size);
        writeBytes(folder / "kb.txt", bytes);
        inputFile in(folder / "kb.txt");
        EXPECT_EQ(in.size(), size);
        std::string read(size + 10, '\0');
        std::size_t got = 0;
        while (std::size_t n = in.read(read.data() + got, std::min<std::size_t>(read.size() - got, 65536)))
            got += n;
        read.resize(got);
        EXPECT_EQ(read, bytes) << size;
        in.checkUnchanged();
    }
}

// Another program saves the file in place, or puts another file in its
// place, while it is read: the reading must not load a mix of two versions,
// nor blame the text for what the change did.
TEST(inputFile, aFileChangedWhileItIsReadIsReportedAndNothingIsLoaded)
{
    scratchFolder folder;
    const std::string name = folder / "kb.txt";
    const std::string first = version("red"), second = version("tan");
    ASSERT_EQ(first.size(), second.size());
    const std::size_t after = 64 << 10;
    const struct {
        const char* what;
        std::function<void()> disturb;
    } cases[] = {
        {"left alone", nullptr},
        {"rewritten in place at the same size",
         [&] {
             descriptorGuard fd{::open(name.c_str(), O_WRONLY)};
             ASSERT_EQ(::pwrite(fd.fd, second.data(), second.size(), 0), ssize_t(second.size()));
         }},
        {"truncated and grown back to its size",
         [&] {
             ASSERT_EQ(::truncate(name.c_str(), 0), 0);
             ASSERT_EQ(::truncate(name.c_str(), off_t(first.size())), 0);
         }},
        {"shrunk", [&] { ASSERT_EQ(::truncate(name.c_str(), off_t(first.size() / 2)), 0); }},
        {"grown", [&] { ASSERT_EQ(::truncate(name.c_str(), off_t(first.size() + 2)), 0); }},
        {"replaced by another file",
         [&] {
             writeBytes(folder / "new.txt", second);
             ASSERT_EQ(std::rename((folder / "new.txt").c_str(), name.c_str()), 0);
         }},
        {"given a new time only",
         [&] { ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), nullptr, 0), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name, first);
        makeOld(name);
        capturedOutput out;
        data_factFile kb(name);
        kb.append_frame("held", {});
        const std::size_t symbols = symbol::count();
        try {
            file::consult(name, kb, disturbedAfter(after, c.disturb));
            EXPECT_FALSE(c.disturb) << "the change went unnoticed";
            EXPECT_EQ(kb.frameCount(), 2001u);
        } catch (const fileError& e) {
            EXPECT_TRUE(c.disturb);
            EXPECT_EQ(e.description(), fileError::cannotRead);
            EXPECT_EQ(e.fileName(), name);
            EXPECT_EQ(e.userMessage(), "Cannot read the specified file: " + name + " (The file changed while it was read)");
            EXPECT_EQ(textOf(kb), "frame(\"held\",[]).\n");
            EXPECT_EQ(symbol::count(), symbols);
        } catch (const readError& e) {
            ADD_FAILURE() << "the text was blamed: " << e.what();
        }
    }
}

// A large file that is no fact file at all: it is refused at its first fault,
// and what comes after is never read, let alone decoded.
TEST(inputFile, aFileThatIsNoFactFileFailsAtItsFirstFaultUnread)
{
    scratchFolder folder;
    const std::string name = folder / "kb.txt";
    const off_t size = off_t{64} << 20;
    const struct {
        const char* what;
        std::string head;
        std::size_t line, column;
    } cases[] = {
        {"zero bytes", "", 1, 1},
        {"zero bytes after the UTF-8 mark", "\xEF\xBB\xBF", 1, 1},
        {"zero units after the UTF-16LE mark", "\xFF\xFE", 1, 1},
        {"zero bytes after a record", "match(\"o\",\"d\",\"t\",\"r\",1).\n", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(name, c.head);
        ASSERT_EQ(::truncate(name.c_str(), size), 0); // the rest reads as zero bytes, and takes no room
        std::size_t read = 0;
        const inputFile::readCall counted = [&](int fd, char* into, std::size_t n) {
            const ssize_t got = ::read(fd, into, n);
            read += got > 0 ? static_cast<std::size_t>(got) : 0;
            return got;
        };
        data_factFile kb(name);
        const std::size_t symbols = symbol::count();
        try {
            file::consult(name, kb, counted);
            ADD_FAILURE() << "read";
        } catch (const readError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            EXPECT_EQ(e.fileName(), name);
        }
        EXPECT_LE(read, std::size_t{2} << 20);
        EXPECT_EQ(kb.matchCount(), 0u);
        EXPECT_EQ(symbol::count(), symbols);
    }
}

TEST(inputFile, whatIsNotARegularFileIsRefusedAtOnce)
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
        EXPECT_EQ(out.text(), "");
    }
    ::alarm(0);
}
