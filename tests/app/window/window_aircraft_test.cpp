// The aircraft chosen by its registration: the box follows the basic
// figures both ways, the dialog keeps the list, and the record names the
// aircraft the sheet computes, or none.

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "app/printing/printing.h"
#include "app/storage/native_path.h"
#include "app/window/aircraft_choice.h"
#include "app/window/aircraft_dialog.h"
#include "app/window/sheet_layout.h"
#include "chart/twips.h"
#include "window_harness.h"

namespace wbtest {
namespace {

const QByteArray kThreeAircraft =
    "\xEF\xBB\xBF" + QString::fromUtf8("登録記号,基本重量,モーメント/100,計量日,備考\r\n"
                                       "JA4123,4012,3125,2026/05/14,\r\n"
                                       "JA4124,4108,3214,2025/11/02,改修後再計量\r\n"
                                       "JA4125,3890,3010,,\r\n")
                         .toUtf8();

// The list has a fixed name in the same folder as the stored figures, so a test that knows the
// stored path can find both files.
QString listPath(const QString& storedPath) { return wb::folderOf(storedPath) + QStringLiteral("/aircraft.csv"); }

// A harness with these stored figures and this list beside them.
std::function<void(const QString&)> withFiles(const QByteArray& stored, const QByteArray& list) {
  // Captured by value, because the returned function outlives the two reference parameters. The
  // two guards differ: empty stored figures write no file, while for the list only a null
  // QByteArray does. An empty but non-null list would still create an empty aircraft.csv.
  return [stored, list](const QString& storedPath) {
    if (!stored.isEmpty()) writeFile(storedPath, stored);
    if (!list.isNull()) writeFile(listPath(storedPath), list);
  };
}

QComboBox* box(WindowHarness& h) { return h.window().aircraftChoice()->comboBox(); }

// A combo box with no choice has index -1; that becomes an empty string here, so tests can compare
// one value for "no aircraft shown".
QString shown(WindowHarness& h) { return box(h)->currentIndex() < 0 ? QString() : box(h)->currentText(); }

// The user's way: the box takes the focus, Home picks the first
// registration, the arrows move on from there.
void chooseByKeys(WindowHarness& h, int steps) {
  // With steps = 0 the first registration stays chosen, and steps = 2 ends on the third. Each
  // aircraft on the way is really chosen in passing, which matters to tests that count
  // recalculations.
  box(h)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box(h), Qt::Key_Home);
  for (int i = 0; i < steps; ++i) QTest::keyClick(box(h), Qt::Key_Down);
  h.settle();
}

// The last entry of the open list, as the user picks it.
wb::AircraftDialog* openDialog(WindowHarness& h) {
  // End moves to the edit entry, since it stands last in the list, and Return picks it. The dialog
  // pointer is read straight after the key, so the dialog has to open without blocking in a loop
  // of its own; otherwise the test could not go on to operate it. Callers check the result for
  // null.
  QComboBox* combo = box(h);
  combo->setFocus(Qt::TabFocusReason);
  combo->showPopup();
  QTest::keyClick(combo->view(), Qt::Key_End);
  QTest::keyClick(combo->view(), Qt::Key_Return);
  wb::AircraftDialog* dialog = h.window().aircraftChoice()->dialog();
  // The test answers this modal dialog itself.
  if (dialog != nullptr) dialog->setProperty(kExpectedBox, true);
  QCoreApplication::processEvents();
  return dialog;
}

// Over a figure already there: the click keeps the focus the field had,
// so the user selects the text before typing.
void retype(WindowHarness& h, int field, const QString& text) {
  h.clickInto(field);
  QTest::keyClick(h.txt(field), Qt::Key_A, Qt::ControlModifier);
  h.typeKeys(text);
}

void setCell(wb::AircraftDialog* dialog, int row, int column, const QString& text) {
  // Changes the item directly instead of through a cell editor; QTableWidget still reports the
  // change by its itemChanged signal. The row and its item must already exist, because item()
  // returns null for an empty cell.
  dialog->table()->item(row, column)->setText(text);
}

// Gives the first line that contains the word, or a null string when there is none, so a later
// contains() check on the result fails as it should.
QString lineWith(const QString& text, const QString& word) {
  for (const QString& line : text.split(u'\n')) {
    if (line.contains(word)) return line;
  }
  return {};
}

}  // namespace

// Each test builds its own WindowHarness and sets up its files through withFiles, so a test states
// its whole starting point in its first lines.
class WindowAircraftTest : public WindowTest {
  Q_OBJECT

 private slots:
  void boxAndHeaderStandInTheCgColumn();
  void startShowsTheAircraftOfTheStoredFigures_data();
  void startShowsTheAircraftOfTheStoredFigures();
  void choosingWritesFiguresAndRecalculatesOnce_data();
  void choosingWritesFiguresAndRecalculatesOnce();
  void typedFigureClearsTheChoice();
  void arrowsStopBeforeTheEditEntry();
  void noListSheetAsBefore();
  void badLinesNotedOnceWithoutHoldingTheSheet();
  void plainCloseNeverWritesTheList();
  void dialogAddChangeRemoveRoundTrip();
  void dialogRefusesWrongEntries();
  void readOnlyFolderKeepsTheDialogOpen();
  void recordWithAndWithoutAircraft();
};

void WindowAircraftTest::boxAndHeaderStandInTheCgColumn() {
  WindowHarness h(withFiles({}, kThreeAircraft));
  QCOMPARE(box(h)->geometry(), wb::twipsRect(4800, 600, 1095, 270));
  QCOMPARE(box(h)->accessibleName(), QString::fromUtf8("登録記号"));
  QLabel* header = h.window().aircraftChoice()->header();
  QCOMPARE(header->text(), QString::fromUtf8("登録記号"));
  // Only the top edge counts here; the other three numbers of this rectangle are fillers.
  QCOMPARE(header->geometry().top(), wb::twipsRect(0, 240, 1, 1).top());
  // Centred over the CG column, as the moment header is over its own.
  QCOMPARE(header->geometry().center().x(), wb::twipsRect(4800, 0, 1095, 1).center().x());
  // alignment() also carries the vertical flags, so the mask leaves just the horizontal part to
  // compare.
  QCOMPARE(header->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  // Nothing of the sheet under it.
  for (int field = 0; field < wb::kFieldCount; ++field) {
    QVERIFY(!h.txt(field)->geometry().intersects(box(h)->geometry()));
  }
  for (int caption = 0; caption < wb::kCaptionCount; ++caption) {
    QVERIFY(!h.window().lbl(caption)->geometry().intersects(header->geometry()));
  }
  // The registrations, then the edit entry.
  QCOMPARE(box(h)->count(), 4);
  // Three registrations take indexes 0 to 2, which puts the edit entry at index 3.
  QCOMPARE(box(h)->itemText(3), QString::fromUtf8("機体の登録・編集…"));
}

// An aircraft is recognised only when weight and moment both match exactly one entry. 4012 with
// 3214 takes the weight of JA4123 and the moment of JA4124, so nothing is shown. With JA4199
// added, 4012 and 3125 fit two aircraft, and the box stays empty instead of picking one.
void WindowAircraftTest::startShowsTheAircraftOfTheStoredFigures_data() {
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<QByteArray>("list");
  QTest::addColumn<QString>("shownAtStart");
  QTest::newRow("first") << QByteArray("4012\r\n3125\r\n") << kThreeAircraft << "JA4123";
  QTest::newRow("third") << QByteArray("3890\r\n3010\r\n") << kThreeAircraft << "JA4125";
  QTest::newRow("weight of one, moment of another") << QByteArray("4012\r\n3214\r\n") << kThreeAircraft << "";
  QTest::newRow("none stored") << QByteArray() << kThreeAircraft << "";
  QTest::newRow("two alike") << QByteArray("4012\r\n3125\r\n")
                             << kThreeAircraft + "JA4199,4012,3125,,\r\n" << "";
}

void WindowAircraftTest::startShowsTheAircraftOfTheStoredFigures() {
  QFETCH(QByteArray, stored);
  QFETCH(QByteArray, list);
  QFETCH(QString, shownAtStart);
  WindowHarness h(withFiles(stored, list));
  QCOMPARE(shown(h), shownAtStart);
  const std::optional<wb::Aircraft> chosen = h.window().aircraftChoice()->chosen();
  // The box text and chosen() must agree. With no aircraft the optional is empty, and the null
  // string used in its place compares equal to the empty one in the data row.
  QCOMPARE(chosen ? chosen->registration : QString(), shownAtStart);
}

void WindowAircraftTest::choosingWritesFiguresAndRecalculatesOnce_data() {
  QTest::addColumn<int>("steps");
  QTest::addColumn<QString>("registration");
  QTest::addColumn<QString>("weight");
  QTest::addColumn<QString>("moment");
  QTest::newRow("JA4123") << 0 << "JA4123" << "4012" << "3125";
  QTest::newRow("JA4124") << 1 << "JA4124" << "4108" << "3214";
  QTest::newRow("JA4125") << 2 << "JA4125" << "3890" << "3010";
}

// The stored 3600 and 2900 match no aircraft in the list, so the box starts empty and even the
// Home key makes a real change.
void WindowAircraftTest::choosingWritesFiguresAndRecalculatesOnce() {
  QFETCH(int, steps);
  QFETCH(QString, registration);
  QFETCH(QString, weight);
  QFETCH(QString, moment);
  WindowHarness h(withFiles("3600\r\n2900\r\n", kThreeAircraft));
  h.typeInto(wb::Front1Weight, QStringLiteral("170"));
  // Read after the 170 is typed, so the passes caused by that typing are not counted.
  const int before = h.passes();
  chooseByKeys(h, steps);
  QCOMPARE(shown(h), registration);
  QCOMPARE(h.text(wb::BasicWeight), weight);
  QCOMPARE(h.text(wb::BasicMoment), moment);
  // The steps through the box before it: one pass per aircraft passed, none
  // for a weight without its moment.
  QCOMPARE(h.passes(), before + 1 + steps);
  // As typing them would: the zero-fuel figures stand on the new aircraft.
  QCOMPARE(h.text(wb::ZeroFuelWeight), QString::number(weight.toInt() + 170));
  // Beyond the text in the fields, the figures the sheet computes with are checked. The casts are
  // there because QCOMPARE wants the same type on both sides: the weight is a double, the moment a
  // 16-bit integer.
  QCOMPARE(h.window().sheet().basicWeight, weight.toDouble());
  QCOMPARE(h.window().sheet().basicMoment, std::int16_t(moment.toInt()));
}

// The choice follows the figures, not the other way round only: each edit of a basic field is
// matched against the list again, and the box is cleared or filled by the result.
void WindowAircraftTest::typedFigureClearsTheChoice() {
  WindowHarness h(withFiles("4012\r\n3125\r\n", kThreeAircraft));
  QCOMPARE(shown(h), QStringLiteral("JA4123"));
  retype(h, wb::BasicWeight, QStringLiteral("4013"));
  QCOMPARE(h.text(wb::BasicWeight), QStringLiteral("4013"));
  QCOMPARE(shown(h), QString());
  QVERIFY(!h.window().aircraftChoice()->chosen());
  QVERIFY(h.window().loadRecord().registration.isEmpty());
  // Its figures typed again: the sheet computes that aircraft again.
  retype(h, wb::BasicWeight, QStringLiteral("4108"));
  // The weight is JA4124's by now, but the moment is still 3125 from JA4123, so no aircraft fits
  // until the moment is typed too.
  QCOMPARE(shown(h), QString());
  retype(h, wb::BasicMoment, QStringLiteral("3214"));
  QCOMPARE(shown(h), QStringLiteral("JA4124"));
  // A character less in the moment field is another figure.
  h.clickInto(wb::BasicMoment);
  // End puts the cursor behind the last digit, so Backspace turns 3214 into 321.
  QTest::keyClick(h.txt(wb::BasicMoment), Qt::Key_End);
  QTest::keyClick(h.txt(wb::BasicMoment), Qt::Key_Backspace);
  QCOMPARE(shown(h), QString());
}

// Home and two Down keys reach JA4125, the last aircraft; the other three presses must change
// nothing. Otherwise an arrow key could land on the edit entry and open the dialog.
void WindowAircraftTest::arrowsStopBeforeTheEditEntry() {
  WindowHarness h(withFiles({}, kThreeAircraft));
  chooseByKeys(h, 5);
  QCOMPARE(shown(h), QStringLiteral("JA4125"));
  QVERIFY(h.window().aircraftChoice()->dialog() == nullptr);
  // One Up must lead to JA4124 at once, which shows that the surplus Down presses were not
  // remembered and that the box still works.
  QTest::keyClick(box(h), Qt::Key_Up);
  QCOMPARE(shown(h), QStringLiteral("JA4124"));
  QCOMPARE(h.text(wb::BasicWeight), QStringLiteral("4108"));
}

// The null QByteArray makes withFiles write no list at all. A missing list is a normal state: no
// note, no note box, and the focus in the first field.
void WindowAircraftTest::noListSheetAsBefore() {
  WindowHarness h(withFiles("4012\r\n3125\r\n", QByteArray()));
  QCOMPARE(box(h)->count(), 1);  // the edit entry alone
  QCOMPARE(shown(h), QString());
  QVERIFY(h.window().aircraftChoice()->listNote().isEmpty());
  QVERIFY(h.window().aircraftChoice()->noteBox() == nullptr);
  QCOMPARE(h.focusedField(), 0);
  QVERIFY(h.window().loadRecord().registration.isEmpty());
  h.window().close();
  // Closing the window must not create a list where there was none.
  QVERIFY(!QFileInfo::exists(listPath(h.storedPath())));
}

void WindowAircraftTest::badLinesNotedOnceWithoutHoldingTheSheet() {
  const QByteArray list = kThreeAircraft + "JA4126,6000,3125,,\r\nja4123,4012,3125,,\r\n";
  WindowHarness h(withFiles("4012\r\n3125\r\n", list));
  const QString note = h.window().aircraftChoice()->listNote();
  QVERIFY2(note.contains(QString::fromUtf8("5 行目: 6000 は範囲外です（基本重量 3400〜5500）")), qPrintable(note));
  QVERIFY2(note.contains(QString::fromUtf8("6 行目: 登録記号「ja4123」は 2 行目にもあります")), qPrintable(note));
  QWidget* noteBox = h.window().aircraftChoice()->noteBox();
  QVERIFY(noteBox != nullptr && noteBox->isVisible());
  QVERIFY(!noteBox->isModal());
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  // The sheet goes on: the focus in txt(0), the good aircraft to choose.
  QCOMPARE(h.focusedField(), 0);
  QCOMPARE(shown(h), QStringLiteral("JA4123"));
  QCOMPARE(box(h)->count(), 4);
  // A second call must not add another box, so exactly one message box is found among the window's
  // children.
  h.window().aircraftChoice()->showListNote();  // once only
  QCOMPARE(h.window().findChildren<QMessageBox*>().size(), 1);
  noteBox->close();
}

// The list includes a bad line with a bare line feed, so any rewrite that tidied the file would
// show in the byte comparison. The stored figures do change: JA4124 brings 4108 and 3214, then the
// typed 4000 replaces the weight.
void WindowAircraftTest::plainCloseNeverWritesTheList() {
  const QByteArray list = kThreeAircraft + "bad line\n";
  WindowHarness h(withFiles("4012\r\n3125\r\n", list));
  h.window().aircraftChoice()->noteBox()->close();
  chooseByKeys(h, 1);
  retype(h, wb::BasicWeight, QStringLiteral("4000"));
  QVERIFY(h.closeFromWindowSystem());
  QCOMPARE(readFile(listPath(h.storedPath())), list);
  QCOMPARE(readFile(h.storedPath()), QByteArray("4000\r\n3214\r\n"));
}

void WindowAircraftTest::dialogAddChangeRemoveRoundTrip() {
  // A line the list cannot use: it gets no row in the dialog, yet each save must write it back
  // unchanged, quotes included.
  const QByteArray kept = "JA9,1,1,,kept \"as it was\"";
  const QByteArray list = kThreeAircraft + kept + "\r\n";
  WindowHarness h(withFiles("4012\r\n3125\r\n", list));
  h.window().aircraftChoice()->noteBox()->close();
  retype(h, wb::BasicWeight, QStringLiteral("4200"));
  retype(h, wb::BasicMoment, QStringLiteral("3300"));

  // Add: a row with the sheet's basic figures, the registration to type.
  wb::AircraftDialog* dialog = openDialog(h);
  QVERIFY(dialog != nullptr && dialog->isVisible());
  QCOMPARE(dialog->table()->rowCount(), 3);
  QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
  QCOMPARE(dialog->table()->rowCount(), 4);
  QCOMPARE(dialog->rowAircraft(3).weight, QStringLiteral("4200"));
  QCOMPARE(dialog->rowAircraft(3).moment, QStringLiteral("3300"));
  // The new row takes its weight and moment from the sheet but has no registration, so it counts
  // as faulty until one is entered.
  QVERIFY(!dialog->rowProblem(3).isEmpty());  // no registration yet
  setCell(dialog, 3, wb::AircraftDialog::Registration, QStringLiteral("JA4130"));
  setCell(dialog, 3, wb::AircraftDialog::WeighingDate, QStringLiteral("2026-12-01"));
  QCOMPARE(dialog->table()->item(3, wb::AircraftDialog::Check)->text(), QStringLiteral("OK"));
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  QVERIFY(h.window().aircraftChoice()->dialog() == nullptr);
  // The new aircraft goes to the end, after the kept line, with the date as typed and an empty
  // remark behind the last comma.
  QByteArray expected = list + "JA4130,4200,3300,2026-12-01,\r\n";
  QCOMPARE(readFile(listPath(h.storedPath())), expected);
  // The sheet holds the new aircraft's figures: the box names it.
  QCOMPARE(shown(h), QStringLiteral("JA4130"));

  // Change: a new weighing of JA4124.
  dialog = openDialog(h);
  QVERIFY(dialog != nullptr);
  // Table rows count from 0, so row 1 is JA4124.
  dialog->table()->setCurrentCell(1, 0);
  QTest::mouseClick(dialog->changeButton(), Qt::LeftButton);
  setCell(dialog, 1, wb::AircraftDialog::Weight, QStringLiteral("4111"));
  setCell(dialog, 1, wb::AircraftDialog::WeighingDate, QStringLiteral("2027/01/03"));
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  // Only the weight and the date of this line may differ; the moment, the remark and the line's
  // place in the file stay as they were.
  expected.replace(QString::fromUtf8("JA4124,4108,3214,2025/11/02,改修後再計量").toUtf8(),
                   QString::fromUtf8("JA4124,4111,3214,2027/01/03,改修後再計量").toUtf8());
  QCOMPARE(readFile(listPath(h.storedPath())), expected);

  // Remove, asked first: no, then yes.
  dialog = openDialog(h);
  QVERIFY(dialog != nullptr);
  QStringList asked;
  bool answer = false;
  // Takes the place of the question to the user, so no box has to be answered. The lambda holds
  // references to asked and answer, so setting answer to true later changes the next reply; both
  // must live as long as the dialog may call it.
  dialog->setConfirmRemoval([&](const QString& registration) {
    asked << registration;
    return answer;
  });
  dialog->table()->setCurrentCell(0, 0);
  QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
  // JA4123, JA4124, JA4125 and JA4130 are all still there after the no. The row also stays
  // current, so the second click asks about the same aircraft.
  QCOMPARE(dialog->table()->rowCount(), 4);
  answer = true;
  QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
  QCOMPARE(dialog->table()->rowCount(), 3);
  QCOMPARE(asked, QStringList({"JA4123", "JA4123"}));
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  expected.replace("JA4123,4012,3125,2026/05/14,\r\n", "");
  QCOMPARE(readFile(listPath(h.storedPath())), expected);
  QVERIFY(readFile(listPath(h.storedPath())).contains(kept + "\r\n"));
  // Three aircraft remain, plus the edit entry.
  QCOMPARE(box(h)->count(), 4);
  QCOMPARE(box(h)->itemText(0), QStringLiteral("JA4124"));
}

void WindowAircraftTest::dialogRefusesWrongEntries() {
  WindowHarness h(withFiles({}, kThreeAircraft));
  wb::AircraftDialog* dialog = openDialog(h);
  QVERIFY(dialog != nullptr);
  setCell(dialog, 2, wb::AircraftDialog::Registration, QStringLiteral("ja4123"));
  const QString duplicate = dialog->table()->item(2, wb::AircraftDialog::Check)->text();
  QVERIFY2(duplicate.contains(QString::fromUtf8("1 行目にもあります")), qPrintable(duplicate));
  // The registration is put right first, so that the moment is the only thing wrong with the row
  // when OK is pressed.
  setCell(dialog, 2, wb::AircraftDialog::Registration, QStringLiteral("JA4125"));
  setCell(dialog, 2, wb::AircraftDialog::Moment, QStringLiteral("3700"));
  QVERIFY(dialog->table()->item(2, wb::AircraftDialog::Check)->text().contains(QStringLiteral("3700")));
  const QByteArray before = readFile(listPath(h.storedPath()));
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  // A single faulty row holds back the whole save: the dialog stays open, its status names row 3,
  // and the file keeps its bytes.
  QVERIFY(dialog->isVisible());
  QVERIFY2(dialog->status().contains(QString::fromUtf8("3 行目")), qPrintable(dialog->status()));
  QCOMPARE(readFile(listPath(h.storedPath())), before);
  dialog->reject();
}

// The save respects a folder nobody may write, the superuser's included.
void WindowAircraftTest::readOnlyFolderKeepsTheDialogOpen() {
#ifdef Q_OS_WIN
  QSKIP("a folder's read-only attribute stops no new file on Windows");
#endif
  WindowHarness h(withFiles({}, kThreeAircraft));
  const QString folder = wb::folderOf(h.storedPath());
  wb::AircraftDialog* dialog = openDialog(h);
  QVERIFY(dialog != nullptr);
  QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
  setCell(dialog, 3, wb::AircraftDialog::Registration, QStringLiteral("JA4130"));
  setCell(dialog, 3, wb::AircraftDialog::Weight, QStringLiteral("4000"));
  setCell(dialog, 3, wb::AircraftDialog::Moment, QStringLiteral("3000"));
  // Mode 0555 takes the write permission from everyone. The system lets the superuser write there
  // regardless, so under that account the refusal can only come from the save looking at the
  // permissions itself.
  QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  // The events run while the folder is still closed to writing. The permissions come back before
  // the first check, because a failed QVERIFY leaves the function at once and would leave the
  // folder read-only.
  QCoreApplication::processEvents();
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  QVERIFY(dialog->isVisible());
  QVERIFY2(dialog->status().contains(QString::fromUtf8("書き込み禁止")), qPrintable(dialog->status()));
  // The refusal must not cost the user the row typed in, and the file on disk must be untouched.
  QCOMPARE(dialog->rowAircraft(3).registration, QStringLiteral("JA4130"));
  QCOMPARE(readFile(listPath(h.storedPath())), kThreeAircraft);
  // Once the folder can be written, the same OK saves what was typed.
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  // Weighing date and remark were left empty, hence the two commas at the end.
  QVERIFY(readFile(listPath(h.storedPath())).endsWith("JA4130,4000,3000,,\r\n"));
}

void WindowAircraftTest::recordWithAndWithoutAircraft() {
  WindowHarness h(withFiles("4012\r\n3125\r\n", kThreeAircraft));
  wb::LoadRecord record = h.window().loadRecord();
  QCOMPARE(record.registration, QStringLiteral("JA4123"));
  QCOMPARE(record.weighingDate, QStringLiteral("2026/05/14"));
  const QString printed = printedRecordText(h.window());
  // The text is empty when pdftotext is not installed; the checks on the record itself run either
  // way.
  if (!printed.isEmpty()) {
    // Registration, date and its label must share the line with 機長; finding them elsewhere on the
    // page is not enough.
    const QString line = lineWith(printed, QString::fromUtf8("機長"));
    QVERIFY2(line.contains(QStringLiteral("JA4123")) && line.contains(QStringLiteral("2026/05/14")) &&
                 line.contains(QString::fromUtf8("計量日")),
             qPrintable(printed));
  }
  // One unit off 3125 is enough: the record must then name no aircraft and give no weighing date,
  // on paper as well.
  retype(h, wb::BasicMoment, QStringLiteral("3126"));
  record = h.window().loadRecord();
  QVERIFY(record.registration.isEmpty());
  QVERIFY(record.weighingDate.isEmpty());
  const QString blank = printedRecordText(h.window());
  if (!blank.isEmpty()) {
    QVERIFY2(!blank.contains(QStringLiteral("JA4123")) && !blank.contains(QString::fromUtf8("計量日")),
             qPrintable(blank));
  }
  // The skip comes last, so that everything not needing the printed text has been checked by then.
  if (printed.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed: the printed text was not read");
}

}  // namespace wbtest

WBTEST_GUI_MAIN(wbtest::WindowAircraftTest)
#include "window_aircraft_test.moc"
