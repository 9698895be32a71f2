// What reaches the real program from outside the keyboard: Qt's own
// command-line options, which must change nothing, and texts pasted from
// the clipboard, which the fields take whole (never half a character), at
// any length where the field has no limit, and which the close stores in
// the locale's character set.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <csignal>
#include <utility>

#include "chart/twips.h"
#include "tests/system/program_run.h"

namespace wb::systemtest {

namespace {

const QByteArray kStored("4012\r\n3125\r\n");

QString xclipPath() { return QStandardPaths::findExecutable(QStringLiteral("xclip")); }

// A selection of the test's display (the clipboard, or the primary
// selection that the middle button pastes), owned by an xclip that serves
// it until the test ends or another owner takes it.
class Clipboard {
 public:
  explicit Clipboard(const XDisplay& display, QString selection = QStringLiteral("clipboard"))
      : display_(display), selection_(std::move(selection)) {}
  ~Clipboard() {
    if (owner_.state() == QProcess::NotRunning) return;
    owner_.kill();
    owner_.waitForFinished();
  }

  bool offer(const QByteArray& bytes) {
    owner_.setProcessEnvironment(environment());
    owner_.start(xclipPath(), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                               selection_, QStringLiteral("-t"),
                               QStringLiteral("UTF8_STRING"), QStringLiteral("-i")});
    if (!owner_.waitForStarted()) return false;
    owner_.write(bytes);
    while (owner_.bytesToWrite() > 0) {
      if (!owner_.waitForBytesWritten(5000)) return false;
    }
    owner_.closeWriteChannel();
    // xclip owns the selection once it has read all of its input.
    QElapsedTimer waited;
    waited.start();
    while (text() != bytes) {
      if (waited.elapsed() > 5000 || owner_.state() != QProcess::Running) return false;
      QThread::msleep(50);
    }
    return true;
  }

  // What the clipboard's owner (the program, after a copy) hands out.
  QByteArray text() const {
    QProcess reader;
    reader.setProcessEnvironment(environment());
    reader.start(xclipPath(), {QStringLiteral("-o"), QStringLiteral("-selection"),
                               selection_, QStringLiteral("-t"),
                               QStringLiteral("UTF8_STRING")});
    reader.waitForFinished(20000);
    return reader.readAllStandardOutput();
  }

 private:
  QProcessEnvironment environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_.name());
    return environment;
  }

  const XDisplay& display_;
  QString selection_;
  QProcess owner_;
};

// The focused field's whole text, as a copy puts it on the clipboard.
QByteArray copiedOutOfTheField(const XDisplay& display, const XWindow& window) {
  if (!display.typeInto(window, {QStringLiteral("<ctrl+a>"), QStringLiteral("<ctrl+c>")})) return {};
  Clipboard clipboard(display);
  QByteArray copied;
  QElapsedTimer waited;  // the program takes the clipboard a moment after the keys
  waited.start();
  while (copied.isEmpty() && waited.elapsed() < 5000) {
    QThread::msleep(50);
    copied = clipboard.text();
  }
  return copied;
}

// The window's pixels with the text cursor's field blanked out: the cursor
// blinks in txt(0) and may be on in one picture and off in the other.
QByteArray sheetPicture(const XDisplay& display, const XWindow& window, int* width, int* height) {
  QByteArray pixels = display.pixels(window, width, height);
  if (pixels.isEmpty()) return pixels;
  const QRect caretField = twipsRect(2160, 600, 1095, 270).adjusted(-2, -2, 2, 2);
  for (int y = std::max(0, caretField.top()); y <= std::min(*height - 1, caretField.bottom()); ++y) {
    for (int x = std::max(0, caretField.left()); x <= std::min(*width - 1, caretField.right()); ++x) {
      std::fill_n(pixels.data() + (qsizetype(y) * *width + x) * 4, 4, '\0');
    }
  }
  return pixels;
}

}  // namespace

class OutsideInputTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void qtOptionsChangeNothing();
  void pasteCutBeforeAWholeCharacter();
  void taxiFieldTakesAMillionCharacters();
  void middleButtonPastesTheFigureMeant();
  void storedInTheLocaleCharacterSet();

 private:
  bool startWithStoredFigures(Sandbox& sandbox, ProgramRun& program, XWindow* window,
                              const QStringList& arguments = {});
  std::optional<QByteArray> pictureAfterStart(const QStringList& arguments, QString* title,
                                              int* width, int* height);
  XDisplay display_;
};

void OutsideInputTest::initTestCase() {
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(!xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
  QVERIFY2(!xclipPath().isEmpty(), "xclip is not installed (Debian package xclip)");
}

bool OutsideInputTest::startWithStoredFigures(Sandbox& sandbox, ProgramRun& program,
                                              XWindow* window, const QStringList& arguments) {
  QString problem;
  if (!sandbox.prepare(&problem) || !sandbox.putStored(kStored)) {
    qWarning("%s", qPrintable(problem));
    return false;
  }
  program.start(arguments);
  const std::optional<XWindow> shown = program.waitForMainWindow();
  if (!shown) return false;
  *window = *shown;
  return true;
}

std::optional<QByteArray> OutsideInputTest::pictureAfterStart(const QStringList& arguments,
                                                              QString* title, int* width,
                                                              int* height) {
  Sandbox sandbox;
  ProgramRun program(display_, sandbox);
  XWindow window;
  if (!startWithStoredFigures(sandbox, program, &window, arguments)) return std::nullopt;
  // Painting follows the first events: let it settle before the picture.
  QThread::msleep(300);
  display_.roundTrip(window);
  *title = window.title;
  const QByteArray picture = sheetPicture(display_, window, width, height);
  program.sendSignal(SIGTERM);
  if (!program.waitForExit() || !program.exitedNormally()) return std::nullopt;
  if (sandbox.stored() != kStored) return std::nullopt;
  return picture;
}

// The program has no command line: Qt's own options (a style sheet with a
// large font, another title, a mirrored layout) must not reach the sheet.
void OutsideInputTest::qtOptionsChangeNothing() {
  QTemporaryDir folder;
  const QString styleSheet = folder.filePath(QStringLiteral("big.qss"));
  QVERIFY(putFileBytes(styleSheet, "QWidget { font-size: 30px; background: rgb(255, 0, 0); }\n"));
  QString plainTitle;
  int plainWidth = 0;
  int plainHeight = 0;
  const std::optional<QByteArray> plain = pictureAfterStart({}, &plainTitle, &plainWidth, &plainHeight);
  QVERIFY2(plain && !plain->isEmpty(), "no picture of the plain start");

  QString title;
  int width = 0;
  int height = 0;
  const std::optional<QByteArray> optioned = pictureAfterStart(
      {QStringLiteral("-stylesheet"), styleSheet, QStringLiteral("-qwindowtitle"),
       QStringLiteral("Another title"), QStringLiteral("-reverse")},
      &title, &width, &height);
  QVERIFY2(optioned, "the start with Qt's options did not run and end cleanly");
  QCOMPARE(title, QString::fromUtf8(" Quillmont 26 TARVEN   Weight & Balance  - Version 1.4"));
  QCOMPARE(title, plainTitle);
  QCOMPARE(QSize(width, height), QSize(plainWidth, plainHeight));
  QVERIFY2(*optioned == *plain, "the options changed the sheet's pixels");
}

// "401" and an emoji pasted over the selected weight: the field's four
// UTF-16 units would cut the emoji in half; the cut falls before it, and the
// moment's line stays whole.
void OutsideInputTest::pasteCutBeforeAWholeCharacter() {
  Sandbox sandbox;
  ProgramRun program(display_, sandbox);
  XWindow window;
  QVERIFY(startWithStoredFigures(sandbox, program, &window));
  Clipboard clipboard(display_);
  QVERIFY(clipboard.offer("401\xF0\x9F\x98\x80"));
  QString problem;
  QVERIFY2(display_.typeInto(window, {QStringLiteral("<ctrl+v>")}, &problem), qPrintable(problem));
  const QPoint exit = exitButtonCentre();
  QVERIFY(display_.click(window, exit.x(), exit.y()));
  QVERIFY2(program.waitForExit(), "the program did not end");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  QCOMPARE(sandbox.stored(), QByteArray("401\r\n3125\r\n"));
  QCOMPARE(figuresShownAtStart(display_, sandbox, &problem), QByteArray("401\r\n3125\r\n"));
}

// The taxi field has no limit: a paste of a million characters is kept
// whole (Qt's default limit would keep 32 767), and the program stays quick
// to answer.
void OutsideInputTest::taxiFieldTakesAMillionCharacters() {
  Sandbox sandbox;
  ProgramRun program(display_, sandbox);
  XWindow window;
  QVERIFY(startWithStoredFigures(sandbox, program, &window));
  // Leading zeros: a plain figure that the paste's cleaning leaves whole.
  const QByteArray taxi = QByteArray(999998, '0') + QByteArray("12");
  {
    Clipboard clipboard(display_);
    QVERIFY(clipboard.offer(taxi));
    const QPoint field = twipsRect(2160, 4920, 1095, 270).center();
    QVERIFY(display_.click(window, field.x(), field.y()));
    QElapsedTimer answered;
    answered.start();
    QString problem;
    QVERIFY2(display_.typeInto(window, {QStringLiteral("<ctrl+v>")}, &problem), qPrintable(problem));
    QVERIFY2(answered.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(answered.elapsed())));
  }
  // Copied back out of the field, it is all there.
  const QByteArray copied = copiedOutOfTheField(display_, window);
  QCOMPARE(copied.size(), taxi.size());
  QVERIFY(copied == taxi);
  program.sendSignal(SIGTERM);
  QVERIFY(program.waitForExit());
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(sandbox.stored(), kStored);
}

// The middle button pastes the primary selection where the pointer is, the
// one paste no quick test reaches: " 1,032 " selected in a spreadsheet is
// cleaned to the figure meant, 1032, before the field's four characters
// would cut it to " 1,0".
void OutsideInputTest::middleButtonPastesTheFigureMeant() {
  Sandbox sandbox;
  ProgramRun program(display_, sandbox);
  XWindow window;
  QVERIFY(startWithStoredFigures(sandbox, program, &window));
  {
    Clipboard primary(display_, QStringLiteral("primary"));
    QVERIFY(primary.offer(" 1,032 "));
    const QPoint fuel = twipsRect(2160, 4200, 1095, 270).center();
    QString problem;
    QVERIFY2(display_.click(window, fuel.x(), fuel.y(), &problem, 2), qPrintable(problem));
  }
  QCOMPARE(copiedOutOfTheField(display_, window), QByteArray("1032"));
  program.sendSignal(SIGTERM);
  QVERIFY(program.waitForExit());
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(sandbox.stored(), kStored);
}

// Under a Shift_JIS locale (made for the test in a folder of its own) the
// close writes "ア4" in Shift_JIS, as Windows writes its ANSI code page.
void OutsideInputTest::storedInTheLocaleCharacterSet() {
  const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
  QVERIFY2(!localedef.isEmpty(), "localedef is missing (Debian package locales)");
  QTemporaryDir locales;
  QProcess make;
  make.start(localedef, {QStringLiteral("-i"), QStringLiteral("ja_JP"), QStringLiteral("-f"),
                         QStringLiteral("SHIFT_JIS"), QStringLiteral("-c"),
                         locales.filePath(QStringLiteral("ja_JP.SJIS"))});
  QVERIFY(make.waitForFinished(60000));
  QVERIFY2(QFileInfo(locales.filePath(QStringLiteral("ja_JP.SJIS"))).isDir(),
           make.readAllStandardError().constData());

  Sandbox sandbox;
  ProgramRun program(display_, sandbox);
  program.setEnvironment(QStringLiteral("LOCPATH"), locales.path());
  program.setEnvironment(QStringLiteral("LC_ALL"), QStringLiteral("ja_JP.SJIS"));
  XWindow window;
  QVERIFY(startWithStoredFigures(sandbox, program, &window));
  Clipboard clipboard(display_);
  QVERIFY(clipboard.offer("\xE3\x82\xA2" "4"));  // ア4, from a UTF-8 clipboard
  QString problem;
  QVERIFY2(display_.typeInto(window, {QStringLiteral("<ctrl+v>")}, &problem), qPrintable(problem));
  program.sendSignal(SIGTERM);
  QVERIFY(program.waitForExit());
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(sandbox.stored(), QByteArray("\x83\x41" "4\r\n3125\r\n"));
}

}  // namespace wb::systemtest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::systemtest::OutsideInputTest)
#include "outside_input_test.moc"
