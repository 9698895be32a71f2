// One key press in the real window, from the key event to every result
// text written and the window repainted where it changed, chart markers
// included (the queued update requests are painted and flushed): the
// worked example is on the sheet
// and the front seat occupant is typed and rubbed out again, so each key
// changes txt(2) and runs a full pass without a warning.
// Usage: window_keypress [presses]

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/sheet_field.h"
#include "app/start_up.h"
#include "bench/timing_stats.h"
#include "chart/loading_chart.h"
#include "tests/support/worked_example.h"

namespace {

void typeText(wb::MainWindow& window, int field, const char* text) {
  window.txt(field)->setFocus();
  window.txt(field)->selectAll();
  for (const char* c = text; *c != 0; ++c) QTest::keyClick(window.txt(field), *c);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  wb::setUpApplicationFont();
  const int presses = argc > 1 ? std::atoi(argv[1]) : 3000;

  QTemporaryDir dir;
  wb::MainWindow window(dir.filePath(QStringLiteral("qv26kz")));
  window.loadSheet();
  window.showCentred();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  for (auto [field, text] : wbtest::kWorkedExample) typeText(window, field, text);
  QCoreApplication::processEvents();

  // "170" and back to empty, again and again: six keys, six passes.
  const std::array<int, 6> keys{Qt::Key_1, Qt::Key_7, Qt::Key_0, Qt::Key_Backspace, Qt::Key_Backspace,
                                Qt::Key_Backspace};
  wb::SheetField* seat = window.txt(2);
  seat->setFocus();
  seat->end(false);
  // The whole press, and its two parts: the pass with every text written,
  // the queued events (the repaint of the changed fields and markers).
  // Apart: a forced repaint of the whole chart, which also repaints every
  // control on it, as when the window is uncovered; no key press needs it.
  std::vector<double> took, pass, queued, chart;
  QElapsedTimer clock;
  constexpr int kWarmUp = 60;
  // Whole rounds of the six keys, so the seat ends empty again.
  const int total = (presses + kWarmUp + 5) / 6 * 6;
  for (int n = 0; n < total; ++n) {
    const int key = keys[static_cast<std::size_t>(n) % keys.size()];
    clock.start();
    QTest::keyClick(seat, static_cast<Qt::Key>(key));
    const qint64 passed = clock.nsecsElapsed();
    QCoreApplication::processEvents();
    const qint64 processed = clock.nsecsElapsed();
    window.chart()->repaint();
    const qint64 painted = clock.nsecsElapsed();
    if (n < kWarmUp) continue;  // the first ones fill the caches
    took.push_back(static_cast<double>(processed) / 1000.0);
    pass.push_back(static_cast<double>(passed) / 1000.0);
    queued.push_back(static_cast<double>(processed - passed) / 1000.0);
    chart.push_back(static_cast<double>(painted - processed) / 1000.0);
  }
  // The worked example without its front seat 1: the passes did run.
  if (window.txt(16)->text() != QStringLiteral("4267")) {
    std::fprintf(stderr, "unexpected zero fuel weight %s\n", qPrintable(window.txt(16)->text()));
    return 1;
  }
  wb::perf::printTimings("key press in the window", took);
  wb::perf::printTimings("  of which the key event and its pass", pass);
  wb::perf::printTimings("  of which the queued events", queued);
  wb::perf::printTimings("a forced repaint of the whole window, apart", chart);
  return 0;
}
