#pragma once
// Median and 99th percentile of a set of timings, and their printing in the
// one line format scripts/measure.sh collects.

#include <algorithm>
#include <cstdio>
#include <vector>

namespace wb::perf {

// The value below which the given share of the samples lie (nearest rank).
inline double percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto rank = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[std::min(rank, samples.size() - 1)];
}

inline void printTimings(const char* what, const std::vector<double>& microseconds) {
  std::printf("%s: median %.1f us, p99 %.1f us, max %.1f us over %zu\n", what, percentile(microseconds, 0.5),
              percentile(microseconds, 0.99), percentile(microseconds, 1.0), microseconds.size());
}

}  // namespace wb::perf
