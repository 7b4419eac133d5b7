// Any bytes given to the reader: it either reads records or raises an orlun
// error, never crashes or hangs; and what it reads, written and read again,
// writes the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data_factFile.h"
#include "error.h"
#include "factFileReader.h"
#include "factFileWriter.h"

namespace {

std::string written(const orlun::factFileContent& content)
{
    orlun::data_factFile kb("fuzz");
    for (const auto& [id, slots] : content.frames)
        kb.append_frame(id, slots);
    for (const auto& [name, body] : content.rules)
        kb.add_rule(name, body);
    for (const auto& m : content.matches)
        kb.add_match(m.objectID, m.domain, m.tag, m.ruleName, m.weightedRelevanceFactor);
    std::string bytes;
    orlun::factFileWriter([&](std::string_view piece) { bytes += piece; }).write(kb);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    orlun::factFileContent content;
    try {
        content = orlun::factFileReader::read(bytes, "fuzz");
    } catch (const orlun::error&) {
        return 0;
    }
    const std::string first = written(content);
    const std::string second = written(orlun::factFileReader::read(first, "fuzz"));
    if (first != second)
        __builtin_trap();
    return 0;
}
