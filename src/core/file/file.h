#pragma once
// Whole-file reading and writing of a knowledge base as a fact file.

#include <string>

#include "data_factFile.h"
#include "inputFile.h"

namespace orlun {

class file {
public:
    // Reads every record of the file and only then adds them to kb, after
    // those it holds. A file that fails to read, that another program changes
    // meanwhile, or for which memory runs out, leaves kb as it was and raises
    // the error; the texts that such a reading made symbols of are dropped.
    // A file that a save into it is changing, or left unfinished, is not read.
    static void consult(const std::string& fileName, data_factFile& kb, const inputFile::readCall& read = {});

    // Writes kb anew; the old file stays intact until the new one is complete,
    // and stays as it was where the save fails.
    static void save(const std::string& fileName, const data_accessLayer& kb);
};

} // namespace orlun
