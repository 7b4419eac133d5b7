#pragma once
// The running program: its file name, and the runner that catches what escapes
// the program's run and writes it as a dump to standard output.

#include <functional>
#include <string>

namespace orlun {

class mainExe {
public:
    // The full path and file name of the running program.
    static std::string getFileName();

    // Runs the program's run operation; an error that escapes it is dumped and
    // the runner returns normally (answering 1, for the process's exit code).
    static int run(const std::function<void()>& programRun);
};

} // namespace orlun
