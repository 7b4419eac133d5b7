// Keyed operations of the store on a large knowledge base: 10^6 objects of 10
// slots over a vocabulary of 10^4 names and values, and 10^5 rules.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data_factFile.h"

using namespace orlun;

namespace {

constexpr int objectCount = 1'000'000;
constexpr int ruleCount = 100'000;
constexpr int vocabulary = 10'000;
// The length of each random key list and the iteration count of the keyed benchmarks.
constexpr int operations = 1'000'000;

// Words w0 to w9999 serve as names and values; each object gets 10 slots of random words at 0.5,
// the first derived and the other nine native. The ids are kept for randomIds.
struct knowledgeBase {
    data_factFile dal{"bench.txt"};
    std::vector<symbol> ids;
    std::vector<symbol> words;

    knowledgeBase()
    {
        std::mt19937 random(7);
        for (int i = 0; i < vocabulary; ++i)
            words.emplace_back("w" + std::to_string(i));
        std::uniform_int_distribution<int> word(0, vocabulary - 1);
        for (int i = 0; i < objectCount; ++i) {
            ids.emplace_back("object" + std::to_string(i));
            std::vector<slot> slots;
            for (int s = 0; s < 10; ++s)
                slots.emplace_back(fact(words[word(random)], words[word(random)]), 0.5,
                                   s == 0 ? slot_type::derived : slot_type::native);
            dal.append_frame(ids.back(), std::move(slots));
        }
        // Each rule has a single condition.
        for (int i = 0; i < ruleCount; ++i)
            dal.add_rule(symbol("rule" + std::to_string(i)),
                         rule_body(words[word(random)], words[word(random)], "", {
                             condition(fact(words[word(random)], words[word(random)]), 0.5, 1.0)}, 1.0,
                             mode_type::and_mode));
    }

    // Picks with replacement, so an id can recur; each benchmark passes its own seed and gets its
    // own sequence of 10^6 keys.
    std::vector<symbol> randomIds(unsigned seed) const
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> pick(0, objectCount - 1);
        std::vector<symbol> out(operations);
        for (auto& id : out)
            id = ids[pick(random)];
        return out;
    }
};

// Built once and shared by all benchmarks of the process, so changes made by one, such as objects
// deleted and appended again or tags added, are seen by those that run after it.
knowledgeBase& kb()
{
    static knowledgeBase instance;
    return instance;
}

// Peak resident memory, and the heap in use now: slot lists that grow leave
// their old blocks free in the allocator, counted in the first but not the second.
void reportMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in KiB on Linux; dividing by 1024 gives MiB.
    state.counters["peakMiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const struct mallinfo2 heap = mallinfo2();
    // uordblks is the bytes allocated from the heap's arenas, hblkhd the bytes in blocks mapped on
    // their own; together the heap in use now.
    state.counters["heapInUseMiB"] = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

void get_frame(benchmark::State& state)
{
    auto& base = kb();
    const auto keys = base.randomIds(1);
    std::size_t i = 0;
    for (auto _ : state) {
        // Keys are taken in turn and start again from the first after 10^6.
        base.dal.get_frame(keys[i++ % keys.size()], [](const std::vector<slot>& slots) {
            benchmark::DoNotOptimize(slots.data());
            return false;
        });
    }
    state.SetItemsProcessed(state.iterations());
    reportMemory(state);
}

void delete_frame_append_frame(benchmark::State& state)
{
    auto& base = kb();
    const auto keys = base.randomIds(2);
    // A copy of the first object's slots, taken once; every object deleted and appended again gets
    // these slots.
    const std::vector<slot> replacement = *base.dal.firstFrame(base.ids.front());
    std::size_t i = 0;
    for (auto _ : state) {
        const symbol id = keys[i++ % keys.size()];
        base.dal.delete_frame(id);
        base.dal.append_frame(id, replacement);
    }
    // Two keyed operations per iteration.
    state.SetItemsProcessed(state.iterations() * 2);
    reportMemory(state);
}

void add_derived_fact(benchmark::State& state)
{
    auto& base = kb();
    const auto keys = base.randomIds(3);
    // The same derived tag at 0.75 is added to random objects, so an object picked twice is asked
    // for it twice.
    const slot tag(fact("tagDomain", "tagValue"), 0.75, slot_type::derived);
    std::size_t i = 0;
    for (auto _ : state)
        base.dal.add_derived_fact(keys[i++ % keys.size()], tag);
    state.SetItemsProcessed(state.iterations());
    reportMemory(state);
}

void delete_derived_facts(benchmark::State& state)
{
    auto& base = kb();
    for (auto _ : state)
        base.dal.delete_derived_facts();
    // One call covers all 10^6 objects, so each call counts as that many items.
    state.SetItemsProcessed(state.iterations() * objectCount);
    reportMemory(state);
}

} // namespace

BENCHMARK(get_frame)->Iterations(operations)->Unit(benchmark::kMicrosecond);
BENCHMARK(delete_frame_append_frame)->Iterations(operations)->Unit(benchmark::kMicrosecond);
BENCHMARK(add_derived_fact)->Iterations(operations)->Unit(benchmark::kMicrosecond);
BENCHMARK(delete_derived_facts)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
