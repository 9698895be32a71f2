// How long one recalculation takes, and one centre-of-gravity lookup: a pass
// runs at every key press, nested passes included, so it must stay far below
// what a typist could notice.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <vector>
#include <cstdint>
#include <string_view>

#include "engine/cg_lookup.h"
#include "bench/timing_stats.h"
#include "engine/load_sheet.h"
#include "tests/support/worked_example.h"

namespace {

// A window that shows nothing: only the engine's own work is measured.
class SilentView final : public wb::SheetView {
 public:
  void showResults(const wb::LoadSheet& sheet) override { benchmark::DoNotOptimize(&sheet); }
  void showWarning(std::string_view prompt) override { benchmark::DoNotOptimize(prompt.data()); }
  void selectAndFocus(int field) override { benchmark::DoNotOptimize(field); }
};

// Each pass is also timed on its own, so the median and the 99th percentile
// can be given, not only the mean (the clock adds a few tens of ns).
void calcLoadWorkedExample(benchmark::State& state) {
  wb::LoadSheet sheet = wbtest::workedExampleSheet();
  SilentView view;
  std::vector<double> passes;
  passes.reserve(1 << 20);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    wb::calcLoad(sheet, view);
    benchmark::DoNotOptimize(sheet.txt[34].data());
    benchmark::ClobberMemory();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    if (passes.size() < passes.capacity()) passes.push_back(took.count());
  }
  state.counters["median_ns"] = wb::perf::percentile(passes, 0.5);
  state.counters["p99_ns"] = wb::perf::percentile(passes, 0.99);
}
BENCHMARK(calcLoadWorkedExample);

// Grid points, interpolated points, a marked neighbour and points off the table.
struct Point {
  std::int16_t weight;
  std::int16_t moment;
};
constexpr std::array<Point, 8> kPoints{
    {{4000, 3200}, {4437, 3461}, {5013, 3930}, {4713, 3679}, {4650, 3725}, {5000, 4400}, {5500, 4600}, {3250, 2800}}};

void lookupCgPoints(benchmark::State& state) {
  for (auto _ : state) {
    for (const Point& point : kPoints) benchmark::DoNotOptimize(wb::lookupCg(point.weight, point.moment));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints.size()));
}
BENCHMARK(lookupCgPoints);

}  // namespace
