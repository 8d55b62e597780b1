#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Office.h"
#include "Secretary.h"
#include "allocation_counter.h"

namespace {

// The baseline for the many_to_many benchmarks: one office linked to n
// different secretaries in turn, by pointer. Each link sets two pointers and
// copies nothing, so its cost does not grow with n. As there, each iteration
// makes fresh objects, links them and frees them, and the counters (per
// iteration) cover the linking alone: bytes allocated and allocations made.
// items_per_second is links per second.
void linkByPointer(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    double bytes = 0;
    double allocations = 0;
    std::size_t links = 0;
    for (auto _ : state) {
        Office office(101);
        std::vector<Secretary> secretaries;
        secretaries.reserve(n);
        for (std::size_t i = 0; i < n; i++) {
            secretaries.push_back(Secretary(("secretary" + std::to_string(i + 1)).c_str()));
        }
        const allocation_counter::Counts before = allocation_counter::now();
        for (Secretary& secretary : secretaries) {
            office.addSecretary(&secretary);
            links++;
        }
        const allocation_counter::Counts after = allocation_counter::now();
        bytes += static_cast<double>(after.bytes - before.bytes);
        allocations += static_cast<double>(after.allocations - before.allocations);
        benchmark::DoNotOptimize(office);
        benchmark::DoNotOptimize(secretaries);
    }
    const benchmark::Counter::Flags perIteration = benchmark::Counter::kAvgIterations;
    state.counters["bytes"] = benchmark::Counter(bytes, perIteration, benchmark::Counter::kIs1024);
    state.counters["allocs"] = benchmark::Counter(allocations, perIteration);
    state.SetItemsProcessed(static_cast<std::int64_t>(links));
}

BENCHMARK(linkByPointer)->DenseRange(1, 16)->Unit(benchmark::kMicrosecond);

}  // namespace
