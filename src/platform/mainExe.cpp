/*
 * Runs the program inside a try block and answers 0 on a normal return; any exception that escapes
 * becomes one "Dump:" line on standard output and the answer 1.
 */
#include "mainExe.h"

#include <cstdio>
#include <exception>

#include <QCoreApplication>

#include "error.h"

namespace orlun {

std::string mainExe::getFileName()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

int mainExe::run(const std::function<void()>& programRun)
{
    std::string dump;
    try {
        programRun();
        return 0;
    } catch (const orlun::error& e) {
        dump = "Exception: " + e.userMessage();
        // The "Raised by" line is added only when the error names its class or its operation.
        if (!e.className().empty() || !e.operation().empty())
            dump += "\nRaised by: " + e.className() + "::" + e.operation();
    } catch (const std::exception& e) {
        dump = std::string("Exception: ") + e.what();
    } catch (...) {
        dump = "Exception of an unknown kind";
    }
    std::fprintf(stdout, "Dump: %s\n", dump.c_str());
    // Flushed so the dump is written out before the process ends.
    std::fflush(stdout);
    return 1;
}

} // namespace orlun
