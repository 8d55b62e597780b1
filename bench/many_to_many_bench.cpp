#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "allocation_counter.h"
#include "link_patterns.h"

namespace {

using link_patterns::Pattern;

// Built twice: with the classes of many_to_many, which keep copies, and with
// those of many_to_many_by_pointer, which keep pointers.
//
// Each iteration makes fresh objects, links them in the pattern and frees
// them; the time covers all three. The counters, per iteration, cover the
// linking alone:
//   bytes   bytes allocated while linking
//   allocs  allocations made while linking
//   held    bytes still allocated once the links are made: the lists and
//           what they hold
// and, counted once after the timed iterations:
//   copies  objects inside the originals' lists, at every depth
// items_per_second is links per second.
void linkFresh(benchmark::State& state, Pattern pattern) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    double bytes = 0;
    double allocations = 0;
    double held = 0;
    std::size_t links = 0;
    for (auto _ : state) {
        link_patterns::Originals originals = link_patterns::make(pattern, n);
        const allocation_counter::Counts before = allocation_counter::now();
        links += link_patterns::link(pattern, n, originals);
        const allocation_counter::Counts after = allocation_counter::now();
        bytes += static_cast<double>(after.bytes - before.bytes);
        allocations += static_cast<double>(after.allocations - before.allocations);
        held += static_cast<double>(after.live - before.live);
        benchmark::DoNotOptimize(originals);
    }
    const benchmark::Counter::Flags perIteration = benchmark::Counter::kAvgIterations;
    state.counters["bytes"] = benchmark::Counter(bytes, perIteration, benchmark::Counter::kIs1024);
    state.counters["allocs"] = benchmark::Counter(allocations, perIteration);
    state.counters["held"] = benchmark::Counter(held, perIteration, benchmark::Counter::kIs1024);
    state.SetItemsProcessed(static_cast<std::int64_t>(links));

    link_patterns::Originals originals = link_patterns::make(pattern, n);
    link_patterns::link(pattern, n, originals);
    state.counters["copies"] = static_cast<double>(link_patterns::copiesHeld(originals));
}

BENCHMARK_CAPTURE(linkFresh, office_with_n_secretaries, Pattern::OfficeWithNSecretaries)
    ->DenseRange(1, 16)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(linkFresh, secretary_with_n_offices, Pattern::SecretaryWithNOffices)
    ->DenseRange(1, 16)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(linkFresh, pair_relinked, Pattern::PairRelinked)
    ->DenseRange(1, 14)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(linkFresh, k_by_k, Pattern::KByK)
    ->DenseRange(1, 5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
