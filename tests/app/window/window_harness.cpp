/*
 * Drives a real main window through synthetic mouse, key and close events, and reads back what it
 * stored, showed or printed. Building a harness shows the window with its box hook already set, so
 * a box raised while the sheet loads is recorded and answered too. The input methods end in
 * settle(), which lets a box be answered and the activation return before the next step. The free
 * functions at the end handle stored files and turn a printed PDF into text that can be searched
 * line by line.
 */
#include "window_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include "app/printing/printing.h"
#include "app/window/start_up.h"

#include <algorithm>

namespace wbtest {
namespace {

// Watches the close events a widget receives, before the widget's own
// handler runs.
class CloseWatch : public QObject {
 public:
  bool spontaneous = false;

 protected:
  // Passes the event on through the base class, so the widget's own handler still decides whether
  // the close is accepted.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) spontaneous = event->spontaneous();
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

WindowTest::WindowTest() { wb::setUpApplicationFont(); }

// The hook keeps a pointer to this recorder, so the recorder must outlive the window's use of it.
wb::WarningBoxHook BoxRecorder::hook() {
  return [this](QMessageBox& box) {
    boxes_.append({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
    box.setProperty(kExpectedBox, true);
    if (ModalWatchdog* watchdog = ModalWatchdog::current()) watchdog->answering(box);
    // Long enough for the box to take the activation from the window, as
    // it does on a desktop, before it is answered.
    QTimer::singleShot(30, &box, [&box] { box.button(QMessageBox::Ok)->click(); });
  };
}

QStringList BoxRecorder::prompts() const {
  QStringList texts;
  for (const BoxSeen& box : boxes_) texts << box.text;
  return texts;
}

WindowHarness::WindowHarness(const std::function<void(const QString&)>& prepare) {
  // Must come before loadSheet(), so that the test's file is in place when the sheet is loaded.
  if (prepare) prepare(storedPath());
  window_ = std::make_unique<wb::MainWindow>(storedPath());
  window_->setWarningBoxHook(boxes_.hook());
  // Connected before loadSheet(), so results shown during loading count as passes too.
  QObject::connect(window_.get(), &wb::MainWindow::resultsShown, [this] { ++passes_; });
  window_->loadSheet();
  window_->showCentred();
  window_->activateWindow();
  if (!QTest::qWaitForWindowActive(window_.get())) qWarning("the window did not become active");
  settle();
}

WindowHarness::~WindowHarness() {
  // A test that fails half-way must not leave its boxes to the next one.
  window_->setWarningBoxHook({});
}

QStringList WindowHarness::unexpectedBoxes() const {
  const ModalWatchdog* watchdog = ModalWatchdog::current();
  return watchdog != nullptr ? watchdog->unexpected() : QStringList();
}

bool WindowHarness::closeFromWindowSystem() {
  CloseWatch watch;
  window_->installEventFilter(&watch);
  QCloseEvent close;
  QCoreApplication::sendEvent(window_->windowHandle(), &close);
  window_->removeEventFilter(&watch);
  return watch.spontaneous && close.isAccepted();
}

int WindowHarness::focusedField() {
  settle();
  auto* field = qobject_cast<wb::SheetField*>(window_->focusWidget());
  return field != nullptr ? field->index() : -1;
}

bool WindowHarness::hasWholeTextSelected(int field) {
  wb::SheetField* target = txt(field);
  if (target->text().isEmpty()) return !target->hasSelectedText();
  return target->selectionStart() == 0 && target->selectedText() == target->text();
}

void WindowHarness::clickInto(int field) {
  QTest::mouseClick(txt(field), Qt::LeftButton, Qt::NoModifier, txt(field)->rect().center());
  settle();
}

void WindowHarness::clickThroughWindow(int field, Timing timing) {
  // QTest's clock puts a double-click interval after every release, so that
  // no two clicks are ever taken together; a quick hand's are.
  if (timing == Timing::Soon) QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
  // The native window takes positions in its own coordinates, so the field's centre is mapped to
  // the window first.
  const QPoint centre = txt(field)->mapTo(window_.get(), txt(field)->rect().center());
  QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
  settle();
}

void WindowHarness::typeInto(int field, const QString& keys) {
  clickInto(field);
  typeKeys(keys);
}

void WindowHarness::typeKeys(const QString& keys) {
  for (QChar key : keys) {
    // toLatin1() turns a character outside Latin-1 into 0, so full-width digits cannot be typed
    // this way.
    QTest::keyClick(window_->focusWidget(), key.toLatin1());
    settle();
  }
}

void WindowHarness::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = window_->focusWidget();
  QTest::keyClick(target != nullptr ? target : window_.get(), key, modifiers);
  settle();
}

void WindowHarness::enterBasicFigures(const QString& weight, const QString& moment) {
  // The moment is typed wherever Return leaves the focus, so this relies on Return moving on from
  // field 0.
  typeInto(0, weight);
  press(Qt::Key_Return);
  typeKeys(moment);
  press(Qt::Key_Return);
}

// The boxes answer themselves after 30 ms; wait until none is open and the
// window has its activation back.
void WindowHarness::settle() {
  // At most 100 waits of 10 ms, about a second; after that it returns without failing the test.
  for (int round = 0; round < 100; ++round) {
    QCoreApplication::processEvents();
    if (QApplication::activeModalWidget() == nullptr && window_->isActiveWindow()) break;
    QTest::qWait(10);
  }
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // On failure QVERIFY leaves this function, not the calling test, which runs on with the failure
  // recorded.
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QString pdfText(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  // Also false when the program could not be started, so that case gives empty text too.
  if (!process.waitForFinished(20000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString printedRecordText(wb::MainWindow& window) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return {};
  // The folder goes when this function returns, so the PDF is read before then.
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setOutputFileName(dir.filePath(QStringLiteral("record.pdf")));
  const wb::LoadRecord record = window.loadRecord();
  if (!wb::printWindowOn(&window, printer, &record).printed) return QStringLiteral("<not printed>");
  return pdfText(dir.filePath(QStringLiteral("record.pdf")));
}

bool hasLineWith(const QString& text, const QStringList& words) {
  for (const QString& line : text.split(u'\n')) {
    // Words match as substrings in any order: "78.39" is also found in "178.39". An empty word
    // list matches the first line.
    if (std::all_of(words.begin(), words.end(), [&line](const QString& word) { return line.contains(word); }))
      return true;
  }
  return false;
}

}  // namespace wbtest
