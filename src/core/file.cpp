/*
 * Loads a fact file into a knowledge base and saves one back. consult reads and parses the whole
 * file before adding anything, so a read fault leaves kb untouched; save writes through a
 * replacement file and commits it only after the writer has finished.
 */
#include "file.h"

#include "factFileReader.h"
#include "factFileWriter.h"
#include "fileBytes.h"
#include "replacementFile.h"

namespace orlun {

void file::consult(const std::string& fileName, data_accessLayer& kb)
{
    factFileContent content = factFileReader::read(fileBytes(fileName).bytes(), fileName);
    for (auto& [objectID, slots] : content.frames)
        kb.append_frame(objectID, std::move(slots));
    for (auto& [ruleName, body] : content.rules)
        kb.add_rule(ruleName, std::move(body));
    for (const auto& m : content.matches)
        kb.add_match(m.objectID, m.domain, m.tag, m.ruleName, m.weightedRelevanceFactor);
}

void file::save(const std::string& fileName, const data_accessLayer& kb)
{
    replacementFile target(fileName);
    factFileWriter writer([&](std::string_view bytes) { target.write(bytes); });
    writer.write(kb);
    target.commit();
}

} // namespace orlun
