#include "file.h"

#include <cerrno>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "factFileReader.h"
#include "factFileWriter.h"
#include "fileError.h"
#include "readError.h"
#include "fileSave.h"
#include "saveFailure.h"
#include "saveMark.h"

namespace orlun {

namespace {

// The reading's buffers and texts have been freed into the allocator, which
// would keep them for the process: they go back to the system.
struct memoryReturned {
    ~memoryReturned()
    {
#if defined(__GLIBC__)
        ::malloc_trim(0);
#endif
    }
};

// The file may hold part of a save into it that was cut short, and its copy
// the content from before: the user must choose.
void refuseACutFile(const inputFile& source)
{
    if (const auto why = saveMark::whyCut(source.file(), source.path(), source.fileName()))
        throw fileError(fileError::cannotRead, source.fileName(), why->c_str(), fileError::consulting);
}

} // namespace

void file::consult(const std::string& fileName, data_factFile& kb, const inputFile::readCall& read)
{
    const memoryReturned atTheEnd;
    try {
        symbol::provisional interned;
        {
            inputFile source(fileName, read);
            refuseACutFile(source);
            factFileContent content;
            try {
                content = factFileReader::read(source, fileName);
            } catch (const readError&) {
                // A change explains the fault better than the text does.
                source.checkUnchanged();
                throw;
            }
            source.checkUnchanged();
            kb.appendContent(std::move(content));
        }
        interned.keep();
    } catch (const std::bad_alloc&) {
        throw fileError(fileError::cannotRead, fileName, ENOMEM, fileError::consulting);
    }
}

void file::save(const std::string& fileName, const data_accessLayer& kb)
{
    try {
        fileSave target(fileName);
        try {
            factFileWriter writer([&](std::string_view bytes) { target.write(bytes); });
            writer.write(kb);
        } catch (...) {
            // Where the old content cannot be put back, that is what the user must hear.
            target.abandon();
            throw;
        }
        target.commit();
    } catch (const std::bad_alloc&) {
        throw saveFailure(fileName).cannotWrite(ENOMEM);
    }
}

} // namespace orlun
