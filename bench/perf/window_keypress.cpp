// One key press in the real window, from the key event to every result
// text written and the window repainted where it changed, chart markers
// included (the queued update requests are painted and flushed): the
// worked example is on the sheet and the front seat occupant is typed and
// rubbed out again (bench/perf/key_press_rounds.h), so each key changes
// txt(2) and runs a full pass without a warning.
// Usage: window_keypress [presses] [samples-file]

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <utility>

#include "app/window/main_window.h"
#include "app/window/sheet_field.h"
#include "app/window/start_up.h"
#include "chart/loading_chart.h"
#include "bench/perf/key_press_rounds.h"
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
  const wb::perf::KeyPressArguments arguments = wb::perf::keyPressArguments(argc, argv);

  QTemporaryDir dir;
  wb::MainWindow window(dir.filePath(QStringLiteral("qv26kz")));
  window.loadSheet();
  window.showCentred();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  for (auto [field, text] : wbtest::kWorkedExample) typeText(window, field, text);
  QCoreApplication::processEvents();

  wb::SheetField* seat = window.txt(2);
  seat->setFocus();
  seat->end(false);
  const wb::perf::KeyPressTimings timings =
      wb::perf::timeKeyPresses(seat, window.chart(), arguments.presses);
  // The worked example without its front seat 1: the passes did run.
  if (window.txt(16)->text() != QStringLiteral("4267")) {
    std::fprintf(stderr, "unexpected zero fuel weight %s\n", qPrintable(window.txt(16)->text()));
    return 1;
  }
  wb::perf::printKeyPressTimings(timings);
  return wb::perf::writeSamples(arguments.samplesFile, timings) ? 0 : 1;
}
