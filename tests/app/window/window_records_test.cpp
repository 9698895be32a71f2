// The records the window keeps: PDF保存 into records/ beside the program,
// the names within one minute, a blocked folder, the log's rows for a save
// and for a print, Ctrl+P's dialog, no default printer, and a page that
// carries no text cursor, focus frame or selection.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <array>
#include <functional>
#include <utility>

#include "app/printing/printing.h"
#include "app/printing/record_log.h"
#include "app/window/record_output.h"
#include "app/window/verdict_flag.h"
#include "tests/support/pdf_images.h"
#include "tests/support/worked_example.h"
#include "window_harness.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace wbtest {
namespace {

using wb::LoadCondition;

// 14:05 in Tokyo, so the offset shows in the log.
const QDateTime kPrintedAt(QDate(2027, 1, 3), QTime(14, 5, 0), QTimeZone(9 * 3600));

// Heavier than the worked example: the take-off is over the maximum weight.
const QList<QPair<int, QString>> kOverweightTakeoff{
    {2, "170"}, {4, "155"}, {6, "180"}, {8, "170"}, {10, "50"}, {12, "20"},
    {14, "30"}, {18, "800"}, {22, "24"}, {26, "300"}};

QPushButton* saveButton(WindowHarness& h) { return h.window().cmd(3); }

// Fields 0 and 1 go in through enterBasicFigures, so the loop passes over them in the table and
// types the rest in the table's order.
void typeWorkedExample(WindowHarness& h) {
  h.enterBasicFigures("4012", "3125");
  for (const auto& [field, text] : wbtest::kWorkedExample) {
    if (field > 1) h.typeInto(field, QString::fromLatin1(text));
  }
}

// RFC 4180 as a spreadsheet reads it: quoted fields may hold commas,
// doubled quotes and line breaks; rows end in CR LF.
QList<QStringList> parseCsv(const QString& text) {
  // One pass, with quoted telling whether a comma or line break is text or ends something. For
  // example a,"b,""c""" and a CR LF give one row of two fields: a and b,"c".
  QList<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // The doubled quote has to be tested before the single one, or the first of the pair would
      // end the field. The extra step of i passes over the second quote.
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
        field += u'"';
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      // std::exchange hands the field over and leaves an empty one for the next, so two commas in
      // a row give an empty cell and the columns keep their places.
      row << std::exchange(field, {});
    } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      row << std::exchange(field, {});
      rows << std::exchange(row, {});
      ++i;
    } else {
      field += c;
    }
  }
  // A row counts once its CR LF has been read. Text after the last line end is not returned, so a
  // log cut off in its last row comes out one row short.
  return rows;
}

// The row the sheet on the window should have left, typed out from what
// the window shows, not from the log's own code.
QStringList expectedRow(WindowHarness& h, const QString& destination) {
  // 28 cells in all: the time and an empty cell, the twelve entry fields, four cells for each of
  // three load conditions, then the destination and 1.4. The log test checks its header row
  // against the same sum.
  QStringList row{QStringLiteral("2027-01-03T14:05:00+09:00"), QString()};
  for (int field : {0, 1, 2, 4, 6, 8, 10, 12, 14, 18, 22, 26}) row << h.text(field);
  // Field numbers of weight, moment and CG. The position in this list is also cast to
  // LoadCondition to find the verdict flag, so the order must follow that enum.
  const QList<std::array<int, 3>> conditions{{16, 17, 32}, {24, 25, 33}, {30, 31, 34}};
  for (int c = 0; c < 3; ++c) {
    const auto& [weight, moment, cg] = conditions[c];
    wb::VerdictFlag* flag = h.window().verdictFlag(static_cast<LoadCondition>(c));
    row << h.text(weight) << h.text(moment) << h.text(cg).trimmed()
        << flag->word();
  }
  row << destination << QStringLiteral("1.4");
  return row;
}

// Acts on the first dialog of type Dialog that comes up. It is marked as
// the test's own as it shows, before the watchdog can take it for a stray.
template <typename Dialog>
class DialogWatch : public QObject {
 public:
  // The filter sits on the application object, so it sees events for the program's widgets before
  // they do, and a dialog can be caught without the test holding a pointer to it. The watch must
  // exist before the key or click that opens the dialog, and live until the dialog has been dealt
  // with.
  explicit DialogWatch(std::function<void(Dialog&)> act) : act_(std::move(act)) {
    qApp->installEventFilter(this);
  }
  ~DialogWatch() override { qApp->removeEventFilter(this); }
  bool seen() const { return seen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<Dialog*>(watched);
    // seen_ lets the first match through and no later one, so a dialog that is hidden and shown
    // again is not acted on twice.
    if (event->type() == QEvent::Show && dialog != nullptr && !seen_) {
      seen_ = true;
      dialog->setProperty(kExpectedBox, true);
      // The act waits 20 ms because the dialog is still in the middle of being shown here, and
      // closing it now would come too early. With the dialog as the timer's context, the call is
      // dropped if the dialog is destroyed first.
      QTimer::singleShot(20, dialog, [this, dialog] { act_(*dialog); });
    }
    // The base class returns false, so the Show event goes on to the dialog as if nobody had
    // looked.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(Dialog&)> act_;
  bool seen_ = false;
};

// Windows' print dialog is the system's own and serves installed printers
// only; Qt's own dialog elsewhere also prints to a file.
bool hasSystemPrintDialog() {
#ifdef Q_OS_WIN
  return !QPrinterInfo::availablePrinters().isEmpty();
#else
  return true;
#endif
}

// Sorted by name, so the expected lists can be compared as they stand. A hyphen sorts before a
// full stop, which puts 20270103-1405-2.pdf ahead of 20270103-1405.pdf.
QStringList pdfsIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Every file of the folder, the hidden ones too: a half-written record
// would be one.
QStringList allFilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Draws the window through renderWindow into a picture that can be compared pixel by pixel. The
// white fill matters: a new QImage holds undefined pixels, and two pages could differ wherever
// nothing was drawn.
QImage pageImage(wb::MainWindow& window) {
  QImage page(1100, 800, QImage::Format_ARGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  const wb::LoadRecord record = window.loadRecord();
  wb::renderWindow(window, painter, page.rect(), 96, &record);
  return page;
}

}  // namespace

// Each test builds its own WindowHarness, and the records folder is looked for beside that
// harness's stored file. Tests that check file names or log rows set the clock to kPrintedAt
// first, which gives names starting 20270103-1405. Tests in which a message box may come up call
// expectBoxes before building the harness.
class WindowRecordsTest : public WindowTest {
  Q_OBJECT

 private slots:
  void saveButtonStandsLeftOfPrint();
  void savedPdfReadsBackWithDateFiguresAndVerdicts_data();
  void savedPdfReadsBackWithDateFiguresAndVerdicts();
  void recordsOfOneMinuteGetNumbersAndNothingIsReplaced();
  void blockedRecordsFolderAsksWhereToSave_data();
  void blockedRecordsFolderAsksWhereToSave();
  void logHoldsARowForASaveAndForAPrint();
  void unwritableLogIsSaidAndTheRecordStillGoesOut();
  void ctrlPOpensThePrintDialog();
  void printDialogPrintsTheSamePageAndLogsIt();
  void ctrlPWithoutPrintersOffersThePdf();
  void noDefaultPrinterOffersThePdf_data();
  void noDefaultPrinterOffersThePdf();
  void printedWindowCarriesNoCursorFrameOrSelection_data();
  void printedWindowCarriesNoCursorFrameOrSelection();
};

void WindowRecordsTest::saveButtonStandsLeftOfPrint() {
  WindowHarness h;
  QPushButton* save = saveButton(h);
  QCOMPARE(save->text(), QStringLiteral("PDF保存"));
  // The divisions come out even: the button is 73 by 33 pixels with its corner at (464, 18).
  QCOMPARE(save->geometry(), QRect(6960 / 15, 270 / 15, 1095 / 15, 495 / 15));
  QCOMPARE(save->font(), h.window().cmd(0)->font());
  QCOMPARE(save->cursor().shape(), h.window().cmd(0)->cursor().shape());
  // Two cursors made from pictures have the same shape value whatever they show, so the pictures
  // are compared as well.
  QCOMPARE(save->cursor().pixmap().toImage(), h.window().cmd(0)->cursor().pixmap().toImage());
  QVERIFY(!save->geometry().intersects(h.window().cmd(0)->geometry()));
  // Not in the Enter walk: Enter in txt(26) goes back to txt(0).
  h.clickInto(26);
  h.press(Qt::Key_Return);
  QCOMPARE(h.focusedField(), 0);
}

void WindowRecordsTest::savedPdfReadsBackWithDateFiguresAndVerdicts_data() {
  QTest::addColumn<bool>("overweight");
  QTest::newRow("worked example") << false;
  QTest::newRow("overweight take-off") << true;
}

void WindowRecordsTest::savedPdfReadsBackWithDateFiguresAndVerdicts() {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    QSKIP("pdftotext (poppler-utils) is not installed");
  QFETCH(bool, overweight);
  WindowHarness h;
  h.window().setClock([] { return kPrintedAt; });
  if (overweight) {
    h.enterBasicFigures("4012", "3125");
    for (const auto& [field, text] : kOverweightTakeoff) h.typeInto(field, text);
  } else {
    typeWorkedExample(h);
    // Two results are pinned to typed figures. The later checks compare the PDF with the window,
    // and would pass if both were wrong in the same way.
    QCOMPARE(h.text(16), QStringLiteral("4437"));
    QCOMPARE(h.text(24), QStringLiteral("5013"));
  }
  QTest::mouseClick(saveButton(h), Qt::LeftButton);
  h.settle();

  const QString folder = QFileInfo(h.storedPath()).dir().filePath("records");
  const QString path = QDir(folder).filePath("20270103-1405.pdf");
  QCOMPARE(pdfsIn(folder), QStringList{"20270103-1405.pdf"});
  // The save has to show in three places: the path the records object remembers, the visible note,
  // and the button's tooltip, which spells the path with the system's own separators.
  QCOMPARE(h.window().records().lastSaved(), path);
  QVERIFY(h.window().records().note()->isVisible());
  QVERIFY(h.window().records().note()->text().contains("20270103-1405.pdf"));
  QVERIFY(saveButton(h)->toolTip().contains(QDir::toNativeSeparators(path)));

  const QByteArray bytes = readFile(path);
  QVERIFY(bytes.startsWith("%PDF"));
  // Lines and text, not a picture of the page: any bitmap (a style's cached
  // button face) is smaller than the window.
  QVERIFY(bytes.contains("/FontFile"));
  for (int width : pdfImageWidths(bytes)) QVERIFY2(width < h.window().width(), qPrintable(QString::number(width)));
  const QString text = pdfText(path);
  QVERIFY2(hasLineWith(text, {"Quillmont 26 TARVEN", "2027/01/03 14:05"}), qPrintable(text));
  const QList<std::array<int, 3>> rows{{16, 17, 32}, {24, 25, 33}, {30, 31, 34}};
  for (int c = 0; c < 3; ++c) {
    const auto& [weight, moment, cg] = rows[c];
    wb::VerdictFlag* flag = h.window().verdictFlag(static_cast<LoadCondition>(c));
    const QString verdict = flag->word();
    // The four texts must stand on one line of the PDF, so a verdict printed beside another
    // condition's figures fails. The CG text is trimmed because the field may pad it with blanks.
    QVERIFY2(hasLineWith(text, {h.text(weight), h.text(moment), h.text(cg).trimmed(), verdict}),
             qPrintable(text));
  }
  // Checked both ways: the overweight row must show the words and the worked example must not.
  QCOMPARE(text.contains(QStringLiteral("重量超過")), overweight);
  QCOMPARE(h.boxes().prompts(), QStringList());
}

void WindowRecordsTest::recordsOfOneMinuteGetNumbersAndNothingIsReplaced() {
  WindowHarness h;
  h.window().setClock([] { return kPrintedAt; });
  typeWorkedExample(h);
  const QString folder = QFileInfo(h.storedPath()).dir().filePath("records");
  QVERIFY(QDir().mkdir(folder));
  // Someone's file where the second record would go.
  writeFile(QDir(folder).filePath("20270103-1405-2.pdf"), "not ours");
  // The clock stands still, so all three saves want the same name. The first gets it, the second
  // finds -2 taken and goes to -3, and the third goes to -4.
  for (int save = 0; save < 3; ++save) {
    QTest::mouseClick(saveButton(h), Qt::LeftButton);
    h.settle();
  }
  QCOMPARE(pdfsIn(folder), (QStringList{"20270103-1405-2.pdf", "20270103-1405-3.pdf",
                                        "20270103-1405-4.pdf", "20270103-1405.pdf"}));
  QCOMPARE(readFile(QDir(folder).filePath("20270103-1405-2.pdf")), QByteArray("not ours"));
  for (const char* name : {"20270103-1405.pdf", "20270103-1405-3.pdf", "20270103-1405-4.pdf"})
    QVERIFY(readFile(QDir(folder).filePath(name)).startsWith("%PDF"));
  // Nothing half-written or temporary is left beside them.
  QCOMPARE(allFilesIn(folder), (QStringList{"20270103-1405-2.pdf", "20270103-1405-3.pdf",
                                            "20270103-1405-4.pdf", "20270103-1405.pdf", "log.csv"}));
  QCOMPARE(h.window().records().lastSaved(), QDir(folder).filePath("20270103-1405-4.pdf"));
}

void WindowRecordsTest::blockedRecordsFolderAsksWhereToSave_data() {
  QTest::addColumn<bool>("readOnlyFolder");
  QTest::addColumn<bool>("chooseAPlace");
  QTest::newRow("a file named records, cancelled") << false << false;
  QTest::newRow("a file named records, saved elsewhere") << false << true;
  QTest::newRow("read-only folder, cancelled") << true << false;
  QTest::newRow("read-only folder, saved elsewhere") << true << true;
}

void WindowRecordsTest::blockedRecordsFolderAsksWhereToSave() {
  QFETCH(bool, readOnlyFolder);
  QFETCH(bool, chooseAPlace);
#ifdef Q_OS_UNIX
  if (readOnlyFolder && ::geteuid() == 0)
    QSKIP("running as root, whom no folder's mode stops: run this test as an ordinary user");
#else
  if (readOnlyFolder) QSKIP("a folder's read-only attribute stops no new file on Windows");
#endif
  expectBoxes();  // the log cannot be written either, and says so
  WindowHarness h;
  h.window().setClock([] { return kPrintedAt; });
  typeWorkedExample(h);
  const QString programFolder = QFileInfo(h.storedPath()).absolutePath();
  const QString records = QDir(programFolder).filePath("records");
  if (readOnlyFolder) {
    // Read and enter, but not write: the folder can still be looked into, while no records folder
    // can be made in it.
    QVERIFY(QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::ExeOwner));
  } else {
    writeFile(records, "a file, not a folder");
  }
  QTemporaryDir elsewhere;
  const QString chosen = elsewhere.filePath("kept.pdf");
  QString dialogTitle;
  // The lambda works on this function's locals by reference, and the title is copied out because
  // the dialog may be gone by the time it is checked.
  DialogWatch<QFileDialog> watch([&](QFileDialog& dialog) {
    dialogTitle = dialog.windowTitle();
    if (!chooseAPlace) {
      dialog.reject();
      return;
    }
    // Typed into the name field, as a user would.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(chosen);
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  QTest::mouseClick(saveButton(h), Qt::LeftButton);
  h.settle();
  // The mode is put back before the first check, because a failing check returns at once and would
  // leave the folder read-only.
  if (readOnlyFolder) QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QVERIFY(watch.seen());
  QVERIFY2(dialogTitle.contains("records"), qPrintable(dialogTitle));
  if (readOnlyFolder) {
    QVERIFY(!QFileInfo::exists(records));
  } else {
    QCOMPARE(readFile(records), QByteArray("a file, not a folder"));
  }
  QCOMPARE(QFileInfo::exists(chosen), chooseAPlace);
  // The whole folder is listed, so a temporary file left beside kept.pdf would fail the test, and
  // so would anything written after a cancel.
  QCOMPARE(allFilesIn(elsewhere.path()), chooseAPlace ? QStringList{"kept.pdf"} : QStringList());
  if (chooseAPlace) {
    QVERIFY(readFile(chosen).startsWith("%PDF"));
    QCOMPARE(h.window().records().lastSaved(), chosen);
    // The log had nowhere to go either: said, once.
    QCOMPARE(h.boxes().prompts().size(), 1);
    QVERIFY(h.boxes().prompts().first().contains("log.csv"));
  } else {
    // A cancelled save stays quiet: with no record made there is no log row to miss, so no box
    // about the log and no note.
    QCOMPARE(h.boxes().prompts(), QStringList());
    QVERIFY(!h.window().records().note()->isVisible());
  }
}

void WindowRecordsTest::logHoldsARowForASaveAndForAPrint() {
  WindowHarness h;
  h.window().setClock([] { return kPrintedAt; });
  h.enterBasicFigures("4012", "3125");
  for (const auto& [field, text] : kOverweightTakeoff) h.typeInto(field, text);
  QTemporaryDir printed;
  // Stands in for the printer: the page goes through printWindowOn as usual but lands in a PDF.
  // Its file name is what the log's destination cell must then hold.
  h.window().setPrintFunction([&](QWidget* window) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed.filePath("printer-page.pdf"));
    const wb::LoadRecord record = h.window().loadRecord();
    return wb::printWindowOn(window, printer, &record);
  });
  // Save first, then print: the rows below are checked in that order.
  QTest::mouseClick(saveButton(h), Qt::LeftButton);
  h.settle();
  QTest::mouseClick(h.window().cmd(0), Qt::LeftButton);
  h.settle();
  QCOMPARE(h.boxes().prompts(), QStringList());
  QVERIFY(QFileInfo::exists(printed.filePath("printer-page.pdf")));

  const QString logPath = QFileInfo(h.storedPath()).dir().filePath("records/log.csv");
  QCOMPARE(h.window().records().logPath(), logPath);
  const QByteArray bytes = readFile(logPath);
  // The log opens with the three bytes of the UTF-8 byte order mark, which mid(3) cuts off before
  // the text is parsed.
  QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
  QVERIFY(bytes.endsWith("\r\n"));
  // Equal counts mean that every line feed has its carriage return, those inside quoted cells
  // included.
  QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
  const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
  QCOMPARE(rows.size(), 3);
  QCOMPARE(rows[0].size(), 2 + 12 + 3 * 4 + 2);
  QCOMPARE(rows[0].first(), QStringLiteral("日時"));
  QCOMPARE(rows[1], expectedRow(h, "20270103-1405.pdf"));
  QCOMPARE(rows[2], expectedRow(h, "printer-page.pdf"));
  // Index 21: past the 2 leading cells, the 12 figures and the 4 cells of the first condition,
  // then past weight, moment and CG of the second.
  QCOMPARE(rows[2][2 + 12 + 4 + 3], QStringLiteral("重量超過"));  // take-off's verdict
}

void WindowRecordsTest::unwritableLogIsSaidAndTheRecordStillGoesOut() {
  expectBoxes();
  WindowHarness h;
  h.window().setClock([] { return kPrintedAt; });
  typeWorkedExample(h);
  const QString folder = QFileInfo(h.storedPath()).dir().filePath("records");
  // mkpath makes records and, inside it, a folder called log.csv. The PDF can then be written
  // while the log cannot be opened as a file.
  QVERIFY(QDir().mkpath(QDir(folder).filePath("log.csv")));  // a folder where the log goes
  QTest::mouseClick(saveButton(h), Qt::LeftButton);
  h.settle();
  QVERIFY(readFile(QDir(folder).filePath("20270103-1405.pdf")).startsWith("%PDF"));
  QCOMPARE(h.boxes().prompts().size(), 1);
  QVERIFY(h.boxes().prompts().first().contains("log.csv"));
  // The note still shows: a failed log row does not turn the save into a failure.
  QVERIFY(h.window().records().note()->isVisible());
}

void WindowRecordsTest::ctrlPOpensThePrintDialog() {
  if (!hasSystemPrintDialog()) QSKIP("Windows opens its print dialog for installed printers only, and none is");
  WindowHarness h;
  typeWorkedExample(h);
  // A click selects the field's whole text, so a letter typed by mistake would replace the 600 and
  // show up below.
  h.clickInto(18);
  DialogWatch<QPrintDialog> watch([](QPrintDialog& dialog) { dialog.reject(); });
  h.press(Qt::Key_P, Qt::ControlModifier);
  QVERIFY(watch.seen());
  QCOMPARE(h.text(18), QStringLiteral("600"));  // the key typed nothing
  QCOMPARE(h.focusedField(), 18);
  // Cancelled: nothing printed, nothing logged.
  QVERIFY(!QFileInfo::exists(h.window().records().logPath()));
}

// Where the system's dialog cannot open for want of a printer, Ctrl+P
// says so and offers the PDF, as 印刷 does.
void WindowRecordsTest::ctrlPWithoutPrintersOffersThePdf() {
  if (hasSystemPrintDialog()) QSKIP("the print dialog opens here: nothing to offer instead");
  expectBoxes();
  WindowHarness h;
  typeWorkedExample(h);
  QStringList prompts;
  // This hook takes the place of the harness's own, so it must mark the box as expected itself.
  // The click on Cancel is delayed so that the box is up when it comes.
  h.window().setWarningBoxHook([&](QMessageBox& box) {
    prompts << box.text();
    box.setProperty(kExpectedBox, true);
    QTimer::singleShot(30, &box, [&box] { box.button(QMessageBox::Cancel)->click(); });
  });
  h.press(Qt::Key_P, Qt::ControlModifier);
  h.settle();
  QCOMPARE(prompts.size(), 1);
  QVERIFY2(prompts[0].contains(QStringLiteral("プリンターが見つかりません。")), qPrintable(prompts[0]));
  // Declining must leave no trace, not even an empty records folder.
  QVERIFY(!QFileInfo::exists(QFileInfo(h.storedPath()).dir().filePath("records")));
}

void WindowRecordsTest::printDialogPrintsTheSamePageAndLogsIt() {
  if (!hasSystemPrintDialog()) QSKIP("Windows opens its print dialog for installed printers only, and none is");
  WindowHarness h;
  h.window().setClock([] { return kPrintedAt; });
  typeWorkedExample(h);
  QTemporaryDir dir;
  const QString output = dir.filePath("dialog-page.pdf");
  DialogWatch<QPrintDialog> watch([&](QPrintDialog& dialog) {
    // Printing to a file, the dialog's own way on Linux.
    auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    // A dialog without this field, or with it disabled, is closed again. No file appears then, and
    // the test skips further down instead of failing.
    if (fileName == nullptr || !fileName->isEnabled()) {
      dialog.reject();
      return;
    }
    fileName->setText(output);
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  h.press(Qt::Key_P, Qt::ControlModifier);
  QVERIFY(watch.seen());
  if (!QFileInfo::exists(output)) QSKIP("this system's print dialog offers no printing to a file");
  QVERIFY(readFile(output).startsWith("%PDF"));
  const QList<QStringList> rows =
      parseCsv(QString::fromUtf8(readFile(h.window().records().logPath()).mid(3)));
  // The header and one row: printing from the dialog logs once, under the name of the file it
  // wrote.
  QCOMPARE(rows.size(), 2);
  QCOMPARE(rows[1], expectedRow(h, "dialog-page.pdf"));
}

void WindowRecordsTest::noDefaultPrinterOffersThePdf_data() {
  QTest::addColumn<bool>("accept");
  QTest::newRow("save the PDF") << true;
  QTest::newRow("no thanks") << false;
}

void WindowRecordsTest::noDefaultPrinterOffersThePdf() {
  QFETCH(bool, accept);
  expectBoxes();
  WindowHarness h;
  h.window().setClock([] { return kPrintedAt; });
  typeWorkedExample(h);
  // This print run puts out nothing and comes back as a failure with its message, so the offer can
  // be tested whether or not the machine has a printer.
  h.window().setPrintFunction([](QWidget*) {
    return wb::PrintResult{false, QStringLiteral("プリンターが見つかりません。"), true};
  });
  QList<QMessageBox::StandardButtons> buttons;
  // The harness's hook is fetched before it is replaced. When the offer is accepted the box is
  // passed on to it, so that prompts() holds the text checked below.
  wb::WarningBoxHook record = h.boxes().hook();
  h.window().setWarningBoxHook([&](QMessageBox& box) {
    buttons << box.standardButtons();
    if (accept) {
      record(box);
      return;
    }
    box.setProperty(kExpectedBox, true);
    QTimer::singleShot(30, &box, [&box] { box.button(QMessageBox::Cancel)->click(); });
  });
  QTest::mouseClick(h.window().cmd(0), Qt::LeftButton);
  h.settle();
  // Comparing the whole list also shows that a single box came up, and that it had both buttons.
  QCOMPARE(buttons, QList<QMessageBox::StandardButtons>{QMessageBox::Ok | QMessageBox::Cancel});
  const QString folder = QFileInfo(h.storedPath()).dir().filePath("records");
  QCOMPARE(pdfsIn(folder), accept ? QStringList{"20270103-1405.pdf"} : QStringList());
  if (accept) {
    QVERIFY(h.boxes().prompts().first().contains("プリンターが見つかりません。"));
    const QList<QStringList> rows =
        parseCsv(QString::fromUtf8(readFile(h.window().records().logPath()).mid(3)));
    QCOMPARE(rows.size(), 2);  // the save's row; the failed print has none
    QCOMPARE(rows[1], expectedRow(h, "20270103-1405.pdf"));
  }
  // Whichever answer was given, no override cursor may be left on the application.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void WindowRecordsTest::printedWindowCarriesNoCursorFrameOrSelection_data() {
  QTest::addColumn<bool>("onButton");
  // These go straight to setSelection. With 600 in the field, 2 and 0 put the cursor after the
  // second digit, 0 and 3 select it all, and 3 and -2 select the last two digits with the cursor
  // at 1.
  QTest::addColumn<int>("selectionStart");
  QTest::addColumn<int>("selectionLength");
  QTest::newRow("cursor in txt(18)") << false << 2 << 0;
  QTest::newRow("whole text selected") << false << 0 << 3;
  QTest::newRow("selected backwards") << false << 3 << -2;
  QTest::newRow("focus frame on PDF保存") << true << 0 << 0;
}

void WindowRecordsTest::printedWindowCarriesNoCursorFrameOrSelection() {
  QFETCH(bool, onButton);
  QFETCH(int, selectionStart);
  QFETCH(int, selectionLength);
  WindowHarness h;
  h.window().setClock([] { return kPrintedAt; });
  typeWorkedExample(h);
  // Where the focus was: nowhere on the sheet.
  h.window().setFocus(Qt::OtherFocusReason);
  h.settle();
  const QImage focusElsewhere = pageImage(h.window());

  wb::SheetField* field = h.txt(18);
  if (onButton) {
    saveButton(h)->setFocus(Qt::TabFocusReason);
  } else {
    h.clickInto(18);
    field->setSelection(selectionStart, selectionLength);
  }
  // Noted now, before the focus is moved about, to be compared once the page has been drawn.
  const int cursor = field->cursorPosition();
  const QString selected = field->selectedText();
  QApplication::processEvents();
  // The fault shows when the window is drawn as it stands.
  QImage asItStands(h.window().size(), QImage::Format_ARGB32);
  h.window().render(&asItStands);
  QImage unfocused(h.window().size(), QImage::Format_ARGB32);
  // Fetched before the window takes the focus, so that it can be handed back to the same widget.
  QWidget* focus = h.window().focusWidget();
  h.window().setFocus(Qt::OtherFocusReason);
  h.window().render(&unfocused);
  focus->setFocus(Qt::OtherFocusReason);
  // A field selects its whole text when the focus reaches it, so the row's own selection has to be
  // set again, or each row would test the same state.
  if (!onButton) field->setSelection(selectionStart, selectionLength);
  QVERIFY2(asItStands != unfocused, "the focus does not show on the window: the test shows nothing");

  const QImage printed = pageImage(h.window());
  // Equal pixel for pixel. The figures and the clock are the same for both pages, so a difference
  // can come from the focus or the selection alone.
  QVERIFY(printed == focusElsewhere);
  // The focus and the selection are back as they were.
  QCOMPARE(h.window().focusWidget(), onButton ? static_cast<QWidget*>(saveButton(h)) : field);
  if (!onButton) {
    // The position tells the direction too: the same two digits selected forwards would leave the
    // cursor at 3, not at 1.
    QCOMPARE(field->cursorPosition(), cursor);
    QCOMPARE(field->selectedText(), selected);
  }
  QCOMPARE(h.boxes().prompts(), QStringList());
}

}  // namespace wbtest

WBTEST_GUI_MAIN(wbtest::WindowRecordsTest)
#include "window_records_test.moc"
