#pragma once
// The key presses both key-press programs time, in the same way, so that
// scripts/measure.sh can set qv26wb beside the floor program: the front
// seat occupant "170" is typed and rubbed out again, six keys a round, each
// key running a full pass without a warning. A press is timed from the key
// event to the end of the queued events it left (the repaint of what
// changed, flushed). Apart, after all the presses, repaints of the whole
// window are forced and timed, as when the window is uncovered: no key
// press needs one, and one between two presses would leave the second to
// find the caches filled by painting everything else.
// Usage of both programs: PROGRAM [presses] [samples-file]; the samples
// file gets one line per press: "key-press-us whole-repaint-us".

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/timing_stats.h"

namespace wb::perf {

struct KeyPressTimings {
  std::vector<double> took;    // the whole press
  std::vector<double> pass;    // the key event with its pass and every text written
  std::vector<double> queued;  // the queued events: the repaint of what changed
  std::vector<double> whole;   // the forced repaint of the whole window, apart
};

struct KeyPressArguments {
  int presses = 3000;
  const char* samplesFile = nullptr;
};

inline KeyPressArguments keyPressArguments(int argc, char* argv[]) {
  KeyPressArguments arguments;
  if (argc > 1) arguments.presses = std::atoi(argv[1]);
  if (argc > 2) arguments.samplesFile = argv[2];
  return arguments;
}

// `target` has the focus with the seat entry at its end (its first keys
// bounce off the length limit while it still holds "170": those are in the
// warm-up); `whole` is what is repainted with everything over it (the real
// window's chart, which covers the window, or the floor itself).
inline KeyPressTimings timeKeyPresses(QWidget* target, QWidget* whole, int presses) {
  const std::array<Qt::Key, 6> keys{Qt::Key_1, Qt::Key_7, Qt::Key_0, Qt::Key_Backspace,
                                    Qt::Key_Backspace, Qt::Key_Backspace};
  KeyPressTimings timings;
  QElapsedTimer clock;
  constexpr int kWarmUp = 60;  // the first ones fill the caches
  // Whole rounds of the six keys, so the seat ends empty again.
  const int total = (presses + kWarmUp + 5) / 6 * 6;
  for (int n = 0; n < total; ++n) {
    clock.start();
    QTest::keyClick(target, keys[static_cast<std::size_t>(n) % keys.size()]);
    const qint64 passed = clock.nsecsElapsed();
    QCoreApplication::processEvents();
    const qint64 processed = clock.nsecsElapsed();
    if (n < kWarmUp) continue;
    timings.took.push_back(static_cast<double>(processed) / 1000.0);
    timings.pass.push_back(static_cast<double>(passed) / 1000.0);
    timings.queued.push_back(static_cast<double>(processed - passed) / 1000.0);
  }
  for (int n = 0; n < kWarmUp + static_cast<int>(timings.took.size()); ++n) {
    clock.start();
    whole->repaint();
    const qint64 painted = clock.nsecsElapsed();
    if (n >= kWarmUp) timings.whole.push_back(static_cast<double>(painted) / 1000.0);
  }
  return timings;
}

inline bool writeSamples(const char* path, const KeyPressTimings& timings) {
  if (path == nullptr) return true;
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return false;
  for (std::size_t i = 0; i < timings.took.size(); ++i) {
    std::fprintf(file, "%.1f %.1f\n", timings.took[i], timings.whole[i]);
  }
  return std::fclose(file) == 0;
}

inline void printKeyPressTimings(const KeyPressTimings& timings) {
  printTimings("key press in the window", timings.took);
  printTimings("  of which the key event and its pass", timings.pass);
  printTimings("  of which the queued events", timings.queued);
  printTimings("a forced repaint of the whole window, apart", timings.whole);
}

}  // namespace wb::perf
