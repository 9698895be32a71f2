// PDF保存 with the worked example, as a click runs it: the page drawn as a
// PDF, synced, put in place under a free name in records/, and the log's
// row appended and synced. The clock moves a minute per save, so every
// record takes its plain name. Google Benchmark; the figure to meet is
// under 100 ms a save.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/window/main_window.h"
#include "app/window/record_output.h"
#include "app/window/sheet_field.h"
#include "app/window/start_up.h"
#include "tests/support/worked_example.h"

namespace {

void savePdf(benchmark::State& state) {
  QTemporaryDir dir;
  wb::MainWindow window(dir.filePath(QStringLiteral("qv26kz")));
  window.loadSheet();
  window.showCentred();
  if (!QTest::qWaitForWindowExposed(&window)) {
    state.SkipWithError("the window was not shown");
    return;
  }
  for (auto [field, text] : wbtest::kWorkedExample) window.txt(field)->setText(QString::fromLatin1(text));
  const QDateTime start(QDate(2027, 1, 3), QTime(14, 5));
  qint64 minutes = 0;
  window.setClock([&] { return start.addSecs(60 * minutes++); });
  window.records().savePdf();  // the first one loads the PDF engine's fonts
  for (auto _ : state) window.records().savePdf();
  const QStringList saved = QDir(window.records().recordsFolder()).entryList({QStringLiteral("*.pdf")});
  if (saved.size() != static_cast<qsizetype>(state.iterations()) + 1) state.SkipWithError("a save went missing");
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(window.records().lastSaved()).size());
}

BENCHMARK(savePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  wb::setUpApplicationFont();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
