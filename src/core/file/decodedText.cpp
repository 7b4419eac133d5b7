#include "decodedText.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "readError.h"

namespace orlun {

namespace {

// Small enough to stay in the cache between reading and decoding, large
// enough that the system calls cost nothing.
constexpr std::size_t chunkSize = std::size_t{1} << 20;
// Room left over for the units a chunk holds back: an odd byte and a high surrogate.
constexpr std::size_t heldRoom = 4;
constexpr std::size_t smallText = std::size_t{256} << 10;

bool isHighSurrogate(const char* unit)
{
    const auto high = static_cast<unsigned char>(unit[1]);
    return high >= 0xD8 && high <= 0xDB;
}

std::size_t pageRounded(std::size_t n)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (n + page - 1) / page * page;
}

} // namespace

decodedText::decodedText(byteSource& bytes, const std::string& fileName) : bytes_(bytes), fileName_(fileName)
{
    char head[3];
    std::size_t got = 0;
    while (got < sizeof head && !ended_) {
        const std::size_t n = bytes_.read(head + got, sizeof head - got);
        got += n;
        ended_ = n == 0;
    }
    encoding_ = textDecoder::detect({head, got});
    const std::size_t mark = textDecoder::markSize(encoding_);
    const std::size_t rest = bytes_.size() - mark;

    // Untouched pages cost nothing, so the room is what the worst text needs.
    std::size_t textRoom = 0;
    switch (encoding_) {
    case textDecoder::encoding::utf8:
        textRoom = rest + 1; // a read is never asked for nothing
        break;
    case textDecoder::encoding::utf16le:
        textRoom = rest / 2 * 3 + 16;
        rawRoom_ = std::min(chunkSize, rest) + heldRoom;
        break;
    case textDecoder::encoding::windows1252:
        textRoom = 3 * rest + 16;
        rawRoom_ = std::min(chunkSize, rest) + heldRoom;
        break;
    }
    textRoom = pageRounded(textRoom);
    reserved_ = textRoom + pageRounded(rawRoom_);
    // A small text costs less from the heap than from a mapping of its own.
    mapped_ = reserved_ > smallText;
    if (!mapped_) {
        memory_ = static_cast<char*>(::operator new(reserved_));
    } else {
        void* memory = ::mmap(nullptr, reserved_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        memory_ = static_cast<char*>(memory);
    }
    begin_ = end_ = readEnd_ = memory_;
    limit_ = memory_ + textRoom;
    raw_ = limit_;
    held_ = got - mark;
    std::memcpy(raw_, head + mark, held_);
}

decodedText::~decodedText()
{
    if (mapped_)
        ::munmap(memory_, reserved_);
    else
        ::operator delete(memory_);
}

bool decodedText::more()
{
    const char* const before = end_;
    while (end_ == before) {
        if (fault_ != fault::none)
            raise();
        if (ended_ && pending() == 0)
            return false;
        step();
    }
    return true;
}

std::size_t decodedText::pending() const
{
    return encoding_ == textDecoder::encoding::utf8 ? static_cast<std::size_t>(readEnd_ - end_) : held_;
}

void decodedText::step()
{
    switch (encoding_) {
    case textDecoder::encoding::utf8:
        return stepUtf8();
    case textDecoder::encoding::utf16le:
        return stepUtf16le();
    case textDecoder::encoding::windows1252:
        return stepWindows1252();
    }
}

// Read in place, then checked: a sequence cut at the end of a chunk waits for
// the next one.
void decodedText::stepUtf8()
{
    if (!ended_) {
        const std::size_t n = bytes_.read(readEnd_, std::min(chunkSize, static_cast<std::size_t>(limit_ - readEnd_)));
        readEnd_ += n;
        ended_ = n == 0;
    }
    const std::size_t bad = textDecoder::invalidUtf8({end_, static_cast<std::size_t>(readEnd_ - end_)});
    if (bad == std::string_view::npos) {
        end_ = readEnd_;
        return;
    }
    end_ += bad;
    constexpr std::ptrdiff_t longest = 4;
    if (ended_ || readEnd_ - end_ >= longest)
        fault_ = fault::invalidUtf8;
}

void decodedText::readRaw()
{
    if (ended_)
        return;
    const std::size_t n = bytes_.read(raw_ + held_, rawRoom_ - held_);
    held_ += n;
    ended_ = n == 0;
}

// A chunk's last unit waits for the next chunk when it may be the first half
// of a pair, as does an odd byte.
void decodedText::stepUtf16le()
{
    readRaw();
    std::size_t whole = held_ / 2 * 2;
    if (!ended_ && whole >= 2 && isHighSurrogate(raw_ + whole - 2))
        whole -= 2;
    const auto [written, invalidAt] = textDecoder::utf16leToUtf8({raw_, whole}, end_);
    end_ += written;
    if (invalidAt != std::string_view::npos) {
        fault_ = fault::unpairedSurrogate;
        return;
    }
    std::memmove(raw_, raw_ + whole, held_ - whole);
    held_ -= whole;
    if (ended_ && held_ != 0)
        fault_ = fault::lastUnitCut;
}

void decodedText::stepWindows1252()
{
    readRaw();
    end_ = textDecoder::windows1252({raw_, held_}, end_);
    held_ = 0;
}

void decodedText::raise() const
{
    const std::string_view text(begin_, static_cast<std::size_t>(end_ - begin_));
    switch (fault_) {
    case fault::invalidUtf8:
        throw readError::at(text, end_, readError::invalidTerm, fileName_, "invalid UTF-8");
    case fault::unpairedSurrogate:
        throw readError::at(text, end_, readError::invalidTerm, fileName_, "unpaired UTF-16 surrogate");
    case fault::lastUnitCut:
    case fault::none:
        break;
    }
    throw readError::at(text, end_, readError::unexpectedEnd, fileName_, "the last UTF-16 code unit lacks a byte");
}

} // namespace orlun
