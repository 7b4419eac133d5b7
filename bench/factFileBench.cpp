// Writing and reading a fact file of 10^5 objects of 10 slots, 10^4 rules of
// 3 conditions and 10^5 matches: file bytes per second, records per second
// and the peak resident memory of the process. A second file of the same
// shape looks like the users' own: shorter texts, and many values that occur
// only a few times (references to other objects, amounts, codes).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "data_factFile.h"
#include "factFileReader.h"
#include "factFileWriter.h"
#include "file.h"
#include "stdioStream.h"

using namespace orlun;

namespace {

constexpr int frameCount = 100000, slotsPerFrame = 10, ruleCount = 10000, conditionsPerRule = 3,
              matchCount = 100000;
constexpr double recordCount = frameCount + ruleCount + matchCount;

// Typed values are short (0.75); computed ones carry all 17 digits.
const data_factFile& knowledgeBase()
{
    static const auto kb = [] {
        auto made = std::make_unique<data_factFile>("bench.txt");
        std::mt19937_64 random(42);
        std::uniform_int_distribution<int> attribute(0, 49), value(0, 199), percent(0, 100);
        std::uniform_real_distribution<double> computed(0.0, 1.0);
        auto name = [&] { return symbol("attribute" + std::to_string(attribute(random))); };
        auto val = [&] { return symbol("value \xC3\xA9 " + std::to_string(value(random))); };
        for (int i = 0; i < frameCount; ++i) {
            std::vector<slot> slots;
            for (int k = 0; k < slotsPerFrame; ++k) {
                const bool derived = k % 3 == 2;
                slots.emplace_back(fact(name(), val()), derived ? computed(random) : percent(random) / 100.0,
                                   derived ? slot_type::derived : slot_type::native);
            }
            made->append_frame(symbol("object " + std::to_string(i)), std::move(slots));
        }
        for (int i = 0; i < ruleCount; ++i) {
            std::vector<condition> conditions;
            for (int k = 0; k < conditionsPerRule; ++k)
                conditions.emplace_back(fact(name(), val()), percent(random) / 100.0, 1.0);
            made->add_rule(symbol("rule " + std::to_string(i)),
                           rule_body("class", val(), "Rule number " + std::to_string(i) + ", \"quoted\"\tand tabbed",
                                     std::move(conditions), percent(random) / 100.0, mode_type::and_mode));
        }
        for (int i = 0; i < matchCount; ++i)
            made->add_match(symbol("object " + std::to_string(i)), "class", val(),
                            symbol("rule " + std::to_string(i % ruleCount)), computed(random));
        return made;
    }();
    return *kb;
}

// Object IDs are random codes; a third of the values name another object,
// a third are amounts, the rest come from a few hundred words.
const data_factFile& usersKnowledgeBase()
{
    static const auto kb = [] {
        auto made = std::make_unique<data_factFile>("users.txt");
        std::mt19937_64 random(7);
        std::uniform_int_distribution<int> attribute(0, 39), word(0, 299), kind(0, 2), percent(0, 100),
            amount(0, 99999), object(0, frameCount - 1);
        std::vector<symbol> ids;
        for (int i = 0; i < frameCount; ++i) {
            char code[32];
            std::snprintf(code, sizeof code, "%06llX", static_cast<unsigned long long>(random() & 0xFFFFFFull));
            ids.emplace_back(std::string(code) + "-" + std::to_string(i));
        }
        auto name = [&] { return symbol("at" + std::to_string(attribute(random))); };
        auto val = [&]() -> symbol {
            switch (kind(random)) {
            case 0: return ids[static_cast<std::size_t>(object(random))];
            case 1: return symbol(std::to_string(amount(random)));
            default: return symbol("w\xC3\xB6rd" + std::to_string(word(random)));
            }
        };
        for (int i = 0; i < frameCount; ++i) {
            std::vector<slot> slots;
            for (int k = 0; k < slotsPerFrame; ++k)
                slots.emplace_back(fact(name(), val()), percent(random) / 100.0, slot_type::native);
            made->append_frame(ids[static_cast<std::size_t>(i)], std::move(slots));
        }
        for (int i = 0; i < ruleCount; ++i) {
            std::vector<condition> conditions;
            for (int k = 0; k < conditionsPerRule; ++k)
                conditions.emplace_back(fact(name(), val()), percent(random) / 100.0, 1.0);
            made->add_rule(symbol("R" + std::to_string(i)),
                           rule_body("class", symbol("tag" + std::to_string(word(random))), "Rule " + std::to_string(i),
                                     std::move(conditions), percent(random) / 100.0, mode_type::and_mode));
        }
        for (int i = 0; i < matchCount; ++i)
            made->add_match(ids[static_cast<std::size_t>(object(random))], "class",
                            symbol("tag" + std::to_string(word(random))), symbol("R" + std::to_string(i % ruleCount)),
                            percent(random) / 100.0);
        return made;
    }();
    return *kb;
}

const data_factFile& chosen(bool users) { return users ? usersKnowledgeBase() : knowledgeBase(); }

const std::string& fileBytes(bool users)
{
    static std::string bytes[2];
    std::string& held = bytes[users];
    if (held.empty())
        factFileWriter([&](std::string_view chunk) { held += chunk; }).write(chosen(users));
    return held;
}

std::string scratchFile()
{
    return (std::filesystem::temp_directory_path() / ("orlun-factFileBench-" + std::to_string(::getpid()) + ".txt"))
        .string();
}

void report(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["records"] = benchmark::Counter(recordCount * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["fileMB"] = static_cast<double>(bytes) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The writer alone, into memory.
void writeFactFile(benchmark::State& state)
{
    const auto& kb = knowledgeBase();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        factFileWriter([&](std::string_view chunk) { bytes += chunk.size(); }).write(kb);
    }
    report(state, bytes);
}

// save(): an unnamed temporary file, flushed to disk, named and renamed over
// the target (here the file of the previous run), the folder flushed.
void saveFactFile(benchmark::State& state)
{
    const auto& kb = knowledgeBase();
    const std::string name = scratchFile();
    for (auto _ : state)
        file::save(name, kb);
    report(state, std::filesystem::file_size(name));
    std::filesystem::remove(name);
}

// Decoding and parsing bytes already in memory; argument 1: the users' file.
void readFactFile(benchmark::State& state)
{
    const auto& bytes = fileBytes(state.range(0) != 0);
    for (auto _ : state) {
        auto content = factFileReader::read(bytes, "bench.txt");
        benchmark::DoNotOptimize(content.frames.data());
    }
    report(state, bytes.size());
}

// openDatabase(): the file read from disk into a new knowledge base;
// argument 1: the users' file.
void openFactFile(benchmark::State& state)
{
    const std::string name = scratchFile();
    file::save(name, chosen(state.range(0) != 0));
    stdio::setSink(std::make_shared<nullSink>());
    for (auto _ : state) {
        data_factFile kb(name);
        kb.openDatabase();
        benchmark::DoNotOptimize(kb.frameCount());
    }
    report(state, std::filesystem::file_size(name));
    std::filesystem::remove(name);
}

} // namespace

BENCHMARK(writeFactFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(saveFactFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readFactFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(openFactFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
