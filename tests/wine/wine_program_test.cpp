// The Windows program qv26wb.exe under Wine with a Japanese system locale
// (ANSI code page 932), driven from outside like a user: the worked
// example's centres of gravity, the exit button and the close box saving
// the basic figures for the next start, the log-off, the second start
// refused, a read-only stored file kept and the user told, a killed
// instance that never blocks the next start, typed text stored in the ANSI
// code page, the PDF保存 record with its log row, and an aircraft list a
// Japanese spreadsheet saved in Shift_JIS.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include "tests/wine/wine_program.h"

namespace wb::winetest {

namespace {

const QByteArray kWorkedBasics("4012\r\n3125\r\n");

// The worked example from the first start, the focus in txt(0): the basic
// figures, front seats 170 and 155, empty rear seats, nose cargo 50,
// rear-seat cargo 20, aft cargo 30, fuel 600, taxi 24, flight 300.
const QStringList kWorkedExample{"4012", "<Return>", "3125", "<Return>", "170", "<Return>", "155",
                                 "<Return>", "<Return>", "<Return>", "50", "<Return>", "20",
                                 "<Return>", "30", "<Return>", "600", "<Return>", "24", "<Return>",
                                 "300"};

enum class Close { ExitButton, CloseBox };

// The records folder once it holds a PDF and a log of two lines (the
// header and one row), or empty after ten seconds.
QStringList waitForOneRecord(const QString& folder) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) {
    const QDir records(QDir(folder).filePath(QStringLiteral("records")));
    const QStringList pdfs = records.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QFile log(records.filePath(QStringLiteral("log.csv")));
    if (pdfs.size() == 1 && log.open(QIODevice::ReadOnly) && log.readAll().count("\r\n") == 2) return pdfs;
    QThread::msleep(100);
  }
  return {};
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

class WineProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup() { removeLeftoverLocks(); }
  void workedExampleAndClose_data();
  void workedExampleAndClose();
  void logOffSaves();
  void secondStartIsRefused();
  void readOnlyStoredFileIsKept();
  void killedInstanceDoesNotBlock_data();
  void killedInstanceDoesNotBlock();
  void typedTextIsStoredInCodePage932();
  void savedRecordAndItsLogRow();
  void shiftJisAircraftListNamesTheRecord();

 private:
  void closeBy(Close how, const XWindow& window);
  // Starts the program and reads txt(0) and txt(1) as it shows them, then
  // closes it with the close box.
  QStringList basicsShownAtStart(const WineSandbox& sandbox);
  XDisplay display_;
};

void WineProgramTest::initTestCase() {
  const QString missing = wineProblem();
  QVERIFY2(missing.isEmpty(), qPrintable(missing));
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(!systemtest::xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
  // A first Windows program brings the prefix up to date, which may take a
  // while; every case then starts without a Windows program running.
  QVERIFY2(warmUpWine(display_, &problem), qPrintable(problem));
  QVERIFY(waitForWineToEnd());
  removeLeftoverLocks();
}

void WineProgramTest::closeBy(Close how, const XWindow& window) {
  QString problem;
  if (how == Close::ExitButton) {
    const QPoint centre = buttonCentre(1);
    QVERIFY2(display_.click(window, centre.x(), centre.y(), &problem), qPrintable(problem));
  } else {
    // The close box sends the same request as WM_DELETE_WINDOW: SC_CLOSE.
    QVERIFY(display_.sendCloseRequest(window));
  }
}

QStringList WineProgramTest::basicsShownAtStart(const WineSandbox& sandbox) {
  WineRun program(display_, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  if (!window) return {QStringLiteral("<no window: %1>").arg(program.exitDescription())};
  QString problem;
  const QStringList shown{program.fieldText(*window, 0, &problem),
                          program.fieldText(*window, 1, &problem)};
  display_.sendCloseRequest(*window);
  if (!program.waitForExit() || !program.exitedNormally()) return {QStringLiteral("<did not end>")};
  if (!problem.isEmpty()) return {problem};
  return shown;
}

void WineProgramTest::workedExampleAndClose_data() {
  QTest::addColumn<int>("how");
  QTest::newRow("exit button") << int(Close::ExitButton);
  QTest::newRow("close box") << int(Close::CloseBox);
}

void WineProgramTest::workedExampleAndClose() {
  QFETCH(int, how);
  WineSandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  {
    WineRun program(display_, sandbox);
    program.start();
    const std::optional<XWindow> window = program.waitForMainWindow();
    QVERIFY2(window, qPrintable(program.exitDescription()));
    QVERIFY2(program.type(*window, kWorkedExample, &problem), qPrintable(problem));
    QCOMPARE(program.fieldText(*window, 26, &problem), QString("300"));

    QCOMPARE(program.fieldText(*window, 32, &problem), QString(" 77.97"));
    QCOMPARE(program.fieldText(*window, 33, &problem), QString(" 78.39"));
    QCOMPARE(program.fieldText(*window, 34, &problem), QString(" 78.12"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    closeBy(Close(how), *window);
    QVERIFY2(program.waitForExit(), "the program did not end");
    QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
    QCOMPARE(program.unexpectedBoxes(), QStringList());
    QCOMPARE(sandbox.stored(), kWorkedBasics);
  }
  QCOMPARE(basicsShownAtStart(sandbox), (QStringList{"4012", "3125"}));
  QCOMPARE(sandbox.stored(), kWorkedBasics);
}

void WineProgramTest::logOffSaves() {
  WineSandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  WineRun program(display_, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QVERIFY2(program.type(*window, {"3600", "<Return>", "2900"}, &problem), qPrintable(problem));
  QCOMPARE(program.fieldText(*window, 1, &problem), QString("2900"));
  QVERIFY2(endWineSession(display_, &problem), qPrintable(problem));
  // Windows may end a program any time after WM_ENDSESSION, and Wine's log-off
  // does: saved it must have, ended normally it need not.
  QVERIFY2(program.waitForExit(), "the program did not end at the log-off");
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  QCOMPARE(sandbox.stored(), QByteArray("3600\r\n2900\r\n"));
}

void WineProgramTest::secondStartIsRefused() {
  WineSandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored("3600\r\n2900\r\n"));
  WineRun first(display_, sandbox);
  first.start();
  const std::optional<XWindow> window = first.waitForMainWindow();
  QVERIFY2(window, qPrintable(first.exitDescription()));
  QVERIFY2(first.type(*window, {"4444"}, &problem), qPrintable(problem));
  QCOMPARE(first.fieldText(*window, 0, &problem), QString("4444"));

  WineRun second(display_, sandbox);
  second.start();
  const std::optional<XWindow> box = second.waitForBox();
  QVERIFY2(box, qPrintable(second.exitDescription()));
  const QString text = second.boxText(*box, &problem);
  QVERIFY2(problem.isEmpty(), qPrintable(problem));
  QVERIFY2(text.contains(QString::fromUtf8("QV26 重心位置計算プログラムはすでに起動しています  ")),
           qPrintable(text));
  QVERIFY(second.dismiss(*box));
  QVERIFY2(second.waitForExit(), "the refused program did not end");
  QVERIFY2(second.exitedNormally(), qPrintable(second.exitDescription()));
  QCOMPARE(second.unexpectedBoxes(), QStringList());
  QCOMPARE(sandbox.stored(), QByteArray("3600\r\n2900\r\n"));  // neither read nor written

  QVERIFY(first.running());
  display_.sendCloseRequest(*window);
  QVERIFY(first.waitForExit());
  QCOMPARE(sandbox.stored(), QByteArray("4444\r\n2900\r\n"));
}

void WineProgramTest::readOnlyStoredFileIsKept() {
  WineSandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored("3600\r\n2900\r\n"));
  // What Windows shows as the read-only attribute.
  const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther;
  QVERIFY(QFile::setPermissions(sandbox.storedPath(), readOnly));

  WineRun program(display_, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QCOMPARE(program.fieldText(*window, 0, &problem), QString("3600"));
  QVERIFY2(program.type(*window, {"4012"}, &problem), qPrintable(problem));
  QCOMPARE(program.fieldText(*window, 0, &problem), QString("4012"));
  display_.sendCloseRequest(*window);

  const std::optional<XWindow> box = program.waitForBox();
  QVERIFY2(box, "no box told that the figures were not saved");
  const QString text = program.boxText(*box, &problem);
  QVERIFY2(text.contains(QString::fromUtf8("基本重量を保存できませんでした。")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("qv26kz")), qPrintable(text));
  QVERIFY(program.dismiss(*box));
  QVERIFY2(program.waitForExit(), "the program did not end after the box");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(sandbox.stored(), QByteArray("3600\r\n2900\r\n"));
  QVERIFY(!(QFile::permissions(sandbox.storedPath()) & QFileDevice::WriteOwner));  // still read-only
  QVERIFY(QFile::setPermissions(sandbox.storedPath(), readOnly | QFileDevice::WriteOwner));
}

void WineProgramTest::killedInstanceDoesNotBlock_data() {
  QTest::addColumn<bool>("newSession");
  // Wine still runs the session, or the killed instance was the first
  // program of its session and the next start is the first of the next
  // one: Wine hands out the same process ids in every session, so the lock
  // names the new instance's own id.
  QTest::newRow("same session") << false;
  QTest::newRow("first program of the next session") << true;
}

void WineProgramTest::killedInstanceDoesNotBlock() {
  QFETCH(bool, newSession);
  WineSandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kWorkedBasics));
  if (newSession) QVERIFY(waitForWineToEnd());
  {
    WineRun killed(display_, sandbox);
    killed.start();
    QVERIFY2(killed.waitForMainWindow(), qPrintable(killed.exitDescription()));
    killed.kill();
  }
  // Where the killed instance left its lock, for the log: beside the stored
  // file or in the user's profile.
  const QString prefix = qEnvironmentVariable("WINEPREFIX");
  for (const QString& folder : {sandbox.folder(), prefix + "/drive_c/users"}) {
    QDirIterator found(folder, {"*.lock"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext()) qInfo("lock left by the killed instance: %s", qPrintable(found.next()));
  }
  if (newSession) QVERIFY(waitForWineToEnd());

  WineRun next(display_, sandbox);
  next.start();
  const std::optional<XWindow> window = next.waitForMainWindow();
  // Wine gives the first program of every session the same process id, so
  // the next start finds its own id in the killed instance's lock: a
  // leftover, never a live instance.
  QVERIFY(window.has_value() || !next.waitForBox(1000));
  if (!window) {
    const std::optional<XWindow> box = next.waitForBox(1000);
    const QString text = box ? next.boxText(*box, &problem) : QString();
    if (box) next.dismiss(*box);
    QFAIL(qPrintable(QStringLiteral("the next start showed no window: ") +
                     (box ? text : next.exitDescription())));
  }
  QCOMPARE(next.fieldText(*window, 0, &problem), QString("4012"));
  display_.sendCloseRequest(*window);
  QVERIFY(next.waitForExit());
  QVERIFY2(next.exitedNormally(), qPrintable(next.exitDescription()));
  QCOMPARE(sandbox.stored(), kWorkedBasics);
}

void WineProgramTest::typedTextIsStoredInCodePage932() {
  WineSandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  WineRun program(display_, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  // A katakana and a digit: what is not a figure is stored as typed. (Full-
  // width digits would not do: a paste turns them into ASCII ones.)
  QVERIFY2(program.paste(*window, QString::fromUtf8("ア4"), &problem), qPrintable(problem));
  QVERIFY2(program.type(*window, {"<Return>", "3125"}, &problem), qPrintable(problem));
  QCOMPARE(program.fieldText(*window, 1, &problem), QString("3125"));
  closeBy(Close::ExitButton, *window);
  QVERIFY(program.waitForExit());
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  // Shift-JIS: ア is 83 41.
  QCOMPARE(sandbox.stored(), QByteArray("\x83\x41" "4\r\n3125\r\n"));
}

// PDF保存 under code page 932: the PDF in records/ beside the program, and
// its log row in UTF-8 with the mark, whatever the ANSI code page.
void WineProgramTest::savedRecordAndItsLogRow() {
  WineSandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  WineRun program(display_, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QVERIFY2(program.type(*window, kWorkedExample, &problem), qPrintable(problem));
  const QPoint save = buttonCentre(3);
  QVERIFY2(display_.click(*window, save.x(), save.y(), &problem), qPrintable(problem));
  const QStringList pdfs = waitForOneRecord(sandbox.folder());
  QCOMPARE(pdfs.size(), 1);
  QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}-\\d{4}\\.pdf$")).match(pdfs[0]).hasMatch(), qPrintable(pdfs[0]));
  const QString records = QDir(sandbox.folder()).filePath(QStringLiteral("records"));
  QVERIFY(fileBytes(QDir(records).filePath(pdfs[0])).startsWith("%PDF"));
  const QByteArray log = fileBytes(QDir(records).filePath(QStringLiteral("log.csv")));
  QVERIFY(log.startsWith("\xEF\xBB\xBF"));
  const QString row = QString::fromUtf8(log).split(QStringLiteral("\r\n")).at(1);
  QVERIFY2(row.contains(QStringLiteral(",4012,3125,170,155,,,50,20,30,600,24,300,4437,3461,77.97,限界内,")), qPrintable(row));
  QVERIFY2(row.contains(pdfs[0]), qPrintable(row));
  closeBy(Close::ExitButton, *window);
  QVERIFY(program.waitForExit());
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
}

// A list saved as "CSV" by a spreadsheet on a Japanese Windows: Shift_JIS,
// read in the ANSI code page. The stored figures are JA4123's, so the
// record is named after it.
void WineProgramTest::shiftJisAircraftListNamesTheRecord() {
  WineSandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kWorkedBasics));
  QFile list(QDir(sandbox.folder()).filePath(QStringLiteral("aircraft.csv")));
  QVERIFY(list.open(QIODevice::WriteOnly));
  // 登録記号,基本重量,モーメント/100,計量日,備考 and a note 改修後 in Shift_JIS.
  list.write("\x93\x6f\x98\x5e\x8b\x4c\x8d\x86,\x8a\xee\x96\x7b\x8f\x64\x97\xca,"
             "\x83\x82\x81\x5b\x83\x81\x83\x93\x83\x67/100,\x8c\x76\x97\xca\x93\xfa,"
             "\x94\xf5\x8d\x6c\r\n"
             "JA4123,4012,3125,2026/05/14,\x89\xfc\x8f\x43\x8c\xe3\r\n"
             "JA4124,4108,3214,2025/11/02,\r\n");
  list.close();
  WineRun program(display_, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QVERIFY2(program.type(*window, {"<Return>", "<Return>", "170"}, &problem), qPrintable(problem));
  const QPoint save = buttonCentre(3);
  QVERIFY2(display_.click(*window, save.x(), save.y(), &problem), qPrintable(problem));
  const QStringList pdfs = waitForOneRecord(sandbox.folder());
  QCOMPARE(pdfs.size(), 1);
  QVERIFY2(pdfs[0].endsWith(QStringLiteral("-JA4123.pdf")), qPrintable(pdfs[0]));
  closeBy(Close::ExitButton, *window);
  QVERIFY(program.waitForExit());
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  // A plain close never writes the list.
  QVERIFY(fileBytes(list.fileName()).startsWith("\x93\x6f"));
}

}  // namespace wb::winetest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::winetest::WineProgramTest)
#include "wine_program_test.moc"
