// A tagging pass over 10^4 objects of 20 slots and 10^3 rules of 3 conditions,
// with the log discarded, kept as the message window keeps it, and written to
// standard output redirected to a file; the two first side by side, for their
// ratio on a shared machine; plus the parts a pass is made of.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data_factFile.h"
#include "engine.h"
#include "lastLinesSink.h"
#include "stdioStream.h"

using namespace orlun;

namespace {

constexpr int objectCount = 10'000;
constexpr int slotsPerObject = 20;
constexpr int ruleCount = 1'000;
constexpr int conditionsPerRule = 3;
constexpr double pairsPerPass = double(objectCount) * ruleCount;
// 10 names of 4 values each: a fact stands on about 40% of the objects, often
// on more than one slot; with the thresholds, a few percent of the pairs match.
constexpr int nameCount = 10;
constexpr int valuesPerName = 4;
constexpr int orRuleEvery = 50;

struct knowledgeBase {
    std::shared_ptr<data_factFile> dal = std::make_shared<data_factFile>("bench.txt");
    std::shared_ptr<engine> theEngine = engine::create(dal);

    knowledgeBase()
    {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> name(0, nameCount - 1);
        std::uniform_int_distribution<int> value(0, valuesPerName - 1);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto randomFact = [&] {
            return fact(symbol("name" + std::to_string(name(random))), symbol("value" + std::to_string(value(random))));
        };
        for (int i = 0; i < objectCount; ++i) {
            std::vector<slot> slots;
            for (int s = 0; s < slotsPerObject; ++s)
                slots.emplace_back(randomFact(), unit(random), s % 5 == 0 ? slot_type::derived : slot_type::native);
            dal->append_frame(symbol("object" + std::to_string(i)), std::move(slots));
        }
        for (int i = 0; i < ruleCount; ++i) {
            std::vector<condition> conditions;
            while (conditions.size() < conditionsPerRule) {
                const fact f = randomFact();
                if (std::ranges::none_of(conditions, [&](const condition& c) { return c.getFact() == f; }))
                    conditions.emplace_back(f, 0.3, 0.5 + unit(random));
            }
            dal->add_rule(symbol("rule" + std::to_string(i)),
                          rule_body("domain", symbol("tag" + std::to_string(i % 20)), "", std::move(conditions),
                                    unit(random), i % orRuleEvery == 0 ? mode_type::or_mode : mode_type::and_mode));
        }
    }
};

knowledgeBase& kb()
{
    static knowledgeBase instance;
    return instance;
}

// Tagging passes into the current sink; the matches of each pass are cleared
// untimed, so that every pass does the same work.
void taggingPasses(benchmark::State& state, const std::function<void()>& afterPass = {})
{
    auto& base = kb();
    std::size_t matches = 0;
    for (auto _ : state) {
        base.theEngine->tagging(false);
        state.PauseTiming();
        matches = base.dal->matchCount();
        base.dal->delete_matches();
        if (afterPass)
            afterPass();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pairsPerPass));
    state.counters["matchedPairs%"] = 100.0 * double(matches) / pairsPerPass;
}

void tagging_nullSink(benchmark::State& state)
{
    const auto before = stdio::sink();
    stdio::setSink(std::make_shared<nullSink>());
    taggingPasses(state);
    stdio::setSink(before);
}

void tagging_lastLinesSink(benchmark::State& state)
{
    const auto before = stdio::sink();
    const auto window = std::make_shared<lastLinesSink>(1000);
    stdio::setSink(window);
    const std::uint64_t start = window->generation();
    taggingPasses(state);
    state.counters["writesPerPair"] = double(window->generation() - start) / double(state.iterations()) / pairsPerPass;
    stdio::setSink(before);
}

// Passes with the log discarded and kept by the message window's sink, taken
// in turns so that both see the same load; the time is the kept passes'.
void tagging_lastLinesSinkOverNullSink(benchmark::State& state)
{
    auto& base = kb();
    const auto before = stdio::sink();
    const auto discard = std::make_shared<nullSink>();
    const auto window = std::make_shared<lastLinesSink>(1000);
    using clock = std::chrono::steady_clock;
    auto timedPass = [&](const std::shared_ptr<outputSink>& into) {
        stdio::setSink(into);
        const auto start = clock::now();
        base.theEngine->tagging(false);
        const std::chrono::duration<double> took = clock::now() - start;
        base.dal->delete_matches();
        return took.count();
    };
    double discarded = 0;
    double kept = 0;
    for (auto _ : state) {
        discarded += timedPass(discard);
        const double seconds = timedPass(window);
        kept += seconds;
        state.SetIterationTime(seconds);
    }
    stdio::setSink(before);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pairsPerPass));
    state.counters["keptOverDiscarded"] = kept / discarded;
}

void tagging_standardOutputToFile(benchmark::State& state)
{
    const auto path = std::filesystem::temp_directory_path() / "orlun_engineBench_stdout.txt";
    const auto before = stdio::sink();
    std::fflush(stdout);
    const int savedStdout = dup(fileno(stdout));
    if (!std::freopen(path.c_str(), "w", stdout)) {
        state.SkipWithError("cannot redirect standard output");
        return;
    }
    stdio::setSink(std::make_shared<standardOutputSink>());
    std::uintmax_t bytes = 0;
    taggingPasses(state, [&] {
        // One pass at a time on disk: start the file again after each.
        std::fflush(stdout);
        bytes = std::filesystem::file_size(path);
        std::freopen(path.c_str(), "w", stdout);
    });
    stdio::setSink(before);
    std::fflush(stdout);
    dup2(savedStdout, fileno(stdout));
    close(savedStdout);
    std::clearerr(stdout);
    std::filesystem::remove(path);
    state.counters["MiBPerPass"] = double(bytes) / (1024.0 * 1024.0);
}

// What enumerating the store costs a pass, without matching or writing.
void storeEnumerationOnly(benchmark::State& state)
{
    auto& base = kb();
    for (auto _ : state) {
        base.dal->loop_frame([&](symbol, const std::vector<slot>& slots) {
            benchmark::DoNotOptimize(slots.data());
            base.dal->loop_rule([](symbol ruleName, symbol, symbol, const std::string&, const std::vector<condition>&,
                                   double, mode_type) {
                benchmark::DoNotOptimize(ruleName);
                return true;
            });
            return true;
        });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pairsPerPass));
}

// One trace line with a fact and two reals, as matching writes most often.
void writefInto(benchmark::State& state, std::shared_ptr<outputSink> into)
{
    const auto before = stdio::sink();
    stdio::setSink(std::move(into));
    const fact f("name1", "value2");
    double threshold = 0.3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(threshold);
        stdio::writef("Try Condition % Threshold % Weight %\n", f, threshold, 0.75);
    }
    stdio::setSink(before);
    state.SetItemsProcessed(state.iterations());
}

void writef_nullSink(benchmark::State& state) { writefInto(state, std::make_shared<nullSink>()); }
void writef_lastLinesSink(benchmark::State& state) { writefInto(state, std::make_shared<lastLinesSink>(1000)); }

// A line with a text, whose characters the message window's sink must copy.
void writefText_lastLinesSink(benchmark::State& state)
{
    const auto before = stdio::sink();
    stdio::setSink(std::make_shared<lastLinesSink>(1000));
    const std::string fileName = "C:\\knowledge\\bases\\animals.txt";
    for (auto _ : state) {
        benchmark::DoNotOptimize(fileName.data());
        stdio::writef("Database % opened\n", fileName);
    }
    stdio::setSink(before);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(tagging_nullSink)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(tagging_lastLinesSink)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(tagging_lastLinesSinkOverNullSink)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(tagging_standardOutputToFile)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(storeEnumerationOnly)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(writef_nullSink);
BENCHMARK(writef_lastLinesSink);
BENCHMARK(writefText_lastLinesSink);

BENCHMARK_MAIN();
