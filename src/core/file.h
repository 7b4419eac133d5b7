#pragma once
// Whole-file reading and writing of a knowledge base as a fact file.

#include <string>

#include "data_accessLayer.h"

namespace orlun {

class file {
public:
    // Reads every record of the file and only then adds them to kb, after
    // those it holds: a file that fails to read leaves kb as it was.
    static void consult(const std::string& fileName, data_accessLayer& kb);

    // Writes kb anew; the old file stays intact until the new one is complete.
    static void save(const std::string& fileName, const data_accessLayer& kb);
};

} // namespace orlun
