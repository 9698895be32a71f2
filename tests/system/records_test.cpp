// The records of the real program, kept as a user keeps them: the worked
// example typed in, PDF保存 clicked, and the PDF under records/ beside the
// program read back with its date, figures and verdicts, its row in
// records/log.csv; Ctrl+P shows the print dialog; with no printer the
// print button offers the PDF and its OK saves one more.

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include "chart/twips.h"
#include "tests/system/program_run.h"

namespace wb::systemtest {
namespace {

// From the focus in txt(0), down the Enter walk; rear seats stay empty.
const QStringList kWorkedExample{"4012", "<Return>", "3125", "<Return>", "170", "<Return>", "155",
                                 "<Return>", "<Return>", "<Return>", "50", "<Return>", "20",
                                 "<Return>", "30", "<Return>", "600", "<Return>", "24",
                                 "<Return>", "300"};

QPoint buttonCentre(int left) { return twipsRect(left, 270, 1095, 495).center(); }

QStringList pdfsIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Waits until the folder holds count PDFs and the log count rows below its header.
bool waitForRecords(const QString& folder, int count) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) {
    const QByteArray log = fileBytes(folder + QStringLiteral("/log.csv"));
    if (pdfsIn(folder).size() == count && log.count("\r\n") == count + 1) return true;
    QThread::msleep(50);
  }
  return false;
}

std::optional<XWindow> waitForWindowTitled(const ProgramRun& program, const QString& notTitle) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) {
    for (const XWindow& window : program.windows()) {
      if (!window.title.contains(notTitle)) return window;
    }
    QThread::msleep(50);
  }
  return std::nullopt;
}

}  // namespace

class RecordsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QString problem;
    QVERIFY2(display_.start(&problem), qPrintable(problem));
    QVERIFY2(!xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is not installed (Debian package poppler-utils)");
  }

  void savedPrintedAndLogged() {
    Sandbox sandbox;
    QString problem;
    QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
    ProgramRun program(display_, sandbox);
    // No print server to ask: the system has no default printer.
    program.setEnvironment(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/cups.sock"));
    program.start();
    const std::optional<XWindow> window = program.waitForMainWindow();
    QVERIFY2(window, qPrintable(program.exitDescription()));
    QVERIFY2(display_.typeInto(*window, kWorkedExample, &problem), qPrintable(problem));

    const QPoint save = buttonCentre(6960);
    QVERIFY2(display_.click(*window, save.x(), save.y(), &problem), qPrintable(problem));
    const QString records = sandbox.programFolder() + QStringLiteral("/records");
    QVERIFY2(waitForRecords(records, 1), qPrintable(pdfsIn(records).join(' ')));
    const QString name = pdfsIn(records).first();
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d{8}-\d{4}\.pdf$)")).match(name).hasMatch(), qPrintable(name));
    const QDateTime when = QDateTime::fromString(name.left(13), QStringLiteral("yyyyMMdd-HHmm"));
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 180);

    QProcess pdfToText;
    pdfToText.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), records + u'/' + name, QStringLiteral("-")});
    QVERIFY(pdfToText.waitForFinished(20000));
    const QString text = QString::fromUtf8(pdfToText.readAllStandardOutput());
    QVERIFY2(text.contains(when.toString(QStringLiteral("yyyy/MM/dd HH:mm"))), qPrintable(text));
    for (const QString& line : {QStringLiteral("4437 +3461 +77.97 +限界内"), QStringLiteral("5013 +3930 +78.39 +限界内"),
                                QStringLiteral("4713 +3679 +78.12 +限界内")}) {
      QVERIFY2(QRegularExpression(line).match(text).hasMatch(), qPrintable(line + u'\n' + text));
    }
    const QList<QByteArray> rows = fileBytes(records + QStringLiteral("/log.csv")).split('\n');
    QVERIFY2(rows[1].contains(",4012,3125,170,155,,,50,20,30,600,24,300,4437,3461,77.97,限界内,"
                              "5013,3930,78.39,限界内,4713,3679,78.12,限界内,"),
             rows[1].constData());
    QVERIFY(rows[1].endsWith(name.toUtf8() + ",1.4\r"));

    // Ctrl+P: the system's print dialog, closed again.
    QVERIFY2(display_.typeInto(*window, {QStringLiteral("<ctrl+p>")}, &problem), qPrintable(problem));
    const std::optional<XWindow> dialog = waitForWindowTitled(program, QStringLiteral("Quillmont"));
    QVERIFY2(dialog, "no print dialog came up");
    QVERIFY2(display_.sendKeys(*dialog, {QStringLiteral("<Escape>")}, &problem), qPrintable(problem));
    QVERIFY(display_.roundTrip(*window));

    // 印刷 with no printer says so and offers the PDF; OK saves it.
    const QPoint print = buttonCentre(8160);
    QVERIFY2(display_.click(*window, print.x(), print.y(), &problem), qPrintable(problem));
    const std::optional<XWindow> box = program.waitForBox();
    QVERIFY2(box, "no box came up for the missing printer");
    QVERIFY(program.dismiss(*box));
    QVERIFY2(waitForRecords(records, 2), qPrintable(pdfsIn(records).join(' ')));

    const QPoint exit = exitButtonCentre();
    QVERIFY2(display_.click(*window, exit.x(), exit.y(), &problem), qPrintable(problem));
    QVERIFY2(program.waitForExit(), "the program did not end");
    QCOMPARE(program.unexpectedBoxes(), QStringList());
  }

 private:
  XDisplay display_;
};

}  // namespace wb::systemtest

QTEST_GUILESS_MAIN(wb::systemtest::RecordsTest)
#include "records_test.moc"
