// Readings that fail: a gigabyte of zero bytes, which is no fact file, and a
// 19 MB UTF-16LE fact file broken in its last line. Each reading runs in a
// child process of its own, so that its peak resident memory can be told;
// the resident memory after one and after five failed readings is that of
// one child that reads again and again.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data_factFile.h"
#include "factFileWriter.h"
#include "stdioStream.h"

using namespace orlun;

namespace {

std::string scratchFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() /
            ("orlun-failedReadBench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Objects whose texts are all new to a reader, as UTF-16LE, the last line broken.
void writeBroken(const std::string& name, const std::string& tag)
{
    std::string text;
    for (int i = 0; i < 130000; ++i)
        text += "frame(\"" + tag + " object " + std::to_string(i) + "\",[s(f(\"" + tag + " name " +
                std::to_string(i % 1000) + "\",\"" + tag + " value " + std::to_string(i) + "\"),0.5,native)]).\n";
    text += "frame(";
    std::string bytes = "\xFF\xFE";
    factFileWriter::appendUtf16le(bytes, text);
    std::ofstream(name, std::ios::binary) << bytes;
}

bool failedToRead(data_factFile& kb, const std::string& name)
{
    try {
        kb.appendDatabase(name);
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

std::size_t residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) / 1024;
}

// Runs body in a child; its exit status and its peak resident memory.
std::pair<int, double> inChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        stdio::setSink(std::make_shared<nullSink>());
        ::_exit(body());
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {WEXITSTATUS(status), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// Zero bytes where a fact file was expected; the file is sparse, so the
// time is that of the reader, not of the disk.
void refuseAGigabyteOfZeros(benchmark::State& state)
{
    const std::string name = scratchFile("zeros");
    std::ofstream(name, std::ios::binary);
    std::filesystem::resize_file(name, std::size_t{1} << 30);
    double peak = 0;
    for (auto _ : state) {
        const auto [failed, peakMiB] = inChild([&] {
            data_factFile kb(name);
            return failedToRead(kb, name) ? 1 : 0;
        });
        if (failed != 1)
            state.SkipWithError("the zeros were read");
        peak = peakMiB;
    }
    state.counters["peakRssMiB"] = peak;
    std::filesystem::remove(name);
}

// Resident memory after one failed reading, after five of the same file and
// after five different files.
void failedReadingsAgainAndAgain(benchmark::State& state)
{
    std::string names[5];
    for (int i = 0; i < 5; ++i)
        names[i] = scratchFile(std::to_string(i));
    // Written by another process, whose memory the readers do not share.
    inChild([&] {
        for (int i = 0; i < 5; ++i)
            writeBroken(names[i], std::string(1, static_cast<char>('a' + i)));
        return 0;
    });
    for (auto _ : state) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            state.SkipWithError("no pipe");
        inChild([&] {
            data_factFile kb("kb.txt");
            std::size_t resident[3];
            failedToRead(kb, names[0]);
            resident[0] = residentKiB();
            for (int i = 0; i < 4; ++i)
                failedToRead(kb, names[0]);
            resident[1] = residentKiB();
            for (int i = 1; i < 5; ++i)
                failedToRead(kb, names[i]);
            resident[2] = residentKiB();
            return ::write(pipeEnds[1], resident, sizeof resident) == sizeof resident ? 0 : 1;
        });
        std::size_t resident[3] = {};
        if (::read(pipeEnds[0], resident, sizeof resident) != sizeof resident)
            state.SkipWithError("no figures from the child");
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        state.counters["afterOneMiB"] = static_cast<double>(resident[0]) / 1024.0;
        state.counters["afterFiveSameMiB"] = static_cast<double>(resident[1]) / 1024.0;
        state.counters["afterFiveOtherMiB"] = static_cast<double>(resident[2]) / 1024.0;
    }
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(names[0])) / 1e6;
    for (const auto& name : names)
        std::filesystem::remove(name);
}

} // namespace

BENCHMARK(refuseAGigabyteOfZeros)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(failedReadingsAgainAndAgain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
