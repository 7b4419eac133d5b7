// Any bytes given to the reader: it either reads records or raises an orlun
// error, never crashes or hangs. What it reads, written and read again, writes
// the same text; and a UTF-8 text reads the same as UTF-8 and as UTF-16LE.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data_factFile.h"
#include "error.h"
#include "factFileReader.h"
#include "factFileWriter.h"
#include "textDecoder.h"

namespace {

std::string written(const orlun::factFileContent& content)
{
    orlun::data_factFile kb("fuzz");
    kb.appendContent(content);
    std::string bytes;
    orlun::factFileWriter([&](std::string_view chunk) { bytes += chunk; }).write(kb);
    return bytes;
}

// The file written from what was read, or the error's message.
std::string outcome(std::string_view bytes)
{
    try {
        return written(orlun::factFileReader::read(bytes, "fuzz"));
    } catch (const orlun::error& e) {
        return e.what();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string first = outcome(bytes);
    if (first.starts_with("\xFF\xFE") && outcome(first) != first)
        __builtin_trap();

    if (orlun::textDecoder::invalidUtf8(bytes) == std::string_view::npos) {
        std::string utf16 = "\xFF\xFE";
        orlun::factFileWriter::appendUtf16le(utf16, bytes);
        if (outcome("\xEF\xBB\xBF" + std::string(bytes)) != outcome(utf16))
            __builtin_trap();
    }
    return 0;
}
