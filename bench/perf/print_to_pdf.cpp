// Printing the window with the worked example to a PDF file, one page each
// time. Usage: print_to_pdf [prints]

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/window/main_window.h"
#include "app/printing/printing.h"
#include "app/window/sheet_field.h"
#include "app/window/start_up.h"
#include "bench/timing_stats.h"
#include "tests/support/worked_example.h"

int main(int argc, char* argv[]) {
  // Qt picks its platform plugin while QApplication is constructed, so the default has to be in
  // place before that; a value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  wb::setUpApplicationFont();
  const int prints = argc > 1 ? std::atoi(argv[1]) : 20;

  // Declared before the window, so it outlives it; its destructor removes the folder with the
  // PDFs.
  QTemporaryDir dir;
  wb::MainWindow window(dir.filePath(QStringLiteral("qv26kz")));
  window.loadSheet();
  window.showCentred();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  for (auto [field, text] : wbtest::kWorkedExample) window.txt(field)->setText(QString::fromLatin1(text));
  QCoreApplication::processEvents();

  std::vector<double> took;
  // One round more than asked: 20 prints write page0.pdf to page20.pdf and keep 20 timings.
  for (int n = 0; n < prints + 1; ++n) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page%1.pdf").arg(n)));
    // Started after the printer is set up, so only printWindowOn is timed.
    QElapsedTimer clock;
    clock.start();
    const wb::PrintResult result = wb::printWindowOn(&window, printer);
    const double us = static_cast<double>(clock.nsecsElapsed()) / 1000.0;
    if (!result.printed) {
      std::fprintf(stderr, "print failed: %s\n", qPrintable(result.problem));
      return 1;
    }
    if (n > 0) took.push_back(us);  // the first one loads the PDF engine's fonts
  }
  // With 20 samples the p99 rank is 0.99 * 19 + 0.5, cut to 19, the last index, so p99 equals the
  // maximum.
  wb::perf::printTimings("print of one page to PDF", took);
  return 0;
}
