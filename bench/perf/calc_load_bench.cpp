// One pass of calcLoad over the worked example, each pass timed on its own
// so the median and the 99th percentile can be given, not only the mean.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/perf/timing_stats.h"
#include "engine/load_sheet.h"

namespace {

// Takes what calcLoad reports and draws nothing; DoNotOptimize keeps the arguments from being
// optimised away.
class SilentView final : public wb::SheetView {
 public:
  void showResults(const wb::LoadSheet& sheet) override { benchmark::DoNotOptimize(&sheet); }
  void showWarning(std::string_view prompt) override { benchmark::DoNotOptimize(prompt.data()); }
  void selectAndFocus(int field) override { benchmark::DoNotOptimize(field); }
};

void calcLoadPass(benchmark::State& state) {
  wb::LoadSheet sheet;
  constexpr std::array<std::pair<int, const char*>, 10> kEntries{{{0, "4012"}, {1, "3125"}, {2, "170"},
                                                                  {4, "155"}, {10, "50"}, {12, "20"},
                                                                  {14, "30"}, {18, "600"}, {22, "24"},
                                                                  {26, "300"}}};
  // The entries are written once, before the loop, so filling the sheet is in no sample.
  for (const auto& [field, text] : kEntries) sheet.txt.at(static_cast<std::size_t>(field)) = text;
  SilentView view;
  std::vector<double> passes;
  // With the capacity check in the loop this keeps push_back from ever reallocating between
  // passes; once the vector is full, later passes still run but no longer count in the two
  // percentiles.
  passes.reserve(1 << 20);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    wb::calcLoad(sheet, view);
    // Makes the compiler finish the pass's writes to memory before the clock is read again.
    benchmark::ClobberMemory();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    // Stored after the time is taken, so the storing is not in this pass's own figure.
    if (passes.size() < passes.capacity()) passes.push_back(took.count());
  }
  state.counters["median_ns"] = wb::perf::percentile(passes, 0.5);
  state.counters["p99_ns"] = wb::perf::percentile(passes, 0.99);
}
BENCHMARK(calcLoadPass);

}  // namespace

BENCHMARK_MAIN();
