#include "app/window/main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <utility>
#include <cstdio>

#include "app/printing/app_resources.h"
#include "app/storage/aircraft_file.h"
#include "app/window/aircraft_choice.h"
#include "app/window/navigation.h"
#include "app/window/record_output.h"
#include "app/window/sheet_field.h"
#include "app/storage/stored_figures.h"
#include "app/window/window_placement.h"
#include "app/storage/termination_signals.h"
#include "app/window/verdict_flag.h"
#include "chart/loading_chart.h"
#include "chart/twips.h"

namespace wb {
namespace {

// A fixed single border: title, system menu, minimise and close, no maximise.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MainWindow::MainWindow(const QString& storedFiguresPath, QWidget* parent)
    : QWidget(parent, kWindowFlags),
      storedFiguresPath_(storedFiguresPath),
      print_([this](QWidget* window) {
        const LoadRecord record = loadRecord();
        return printWindow(window, &record);
      }) {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  setWindowIcon(wb::windowIcon());  // not QWidget::windowIcon()
  setFixedSize(twipsRect(0, 0, kClientWidthTwips, kClientHeightTwips).size());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  // The chart covers the whole client area and lies below every control.
  chart_ = new LoadingChart(this);
  chart_->setGeometry(rect());
  chart_->setFocusPolicy(Qt::NoFocus);
  chart_->lower();

  widgets_ = buildSheetWidgets(this);
  applySheetColours(widgets_, palette());
  for (LoadCondition condition : kConditions) {
    flags_.at(static_cast<std::size_t>(condition)) =
        new VerdictFlag(condition, kFields[conditionFields(condition).cg].top, this);
  }
  navigation_ = std::make_unique<Navigation>(*this);
  records_ = std::make_unique<RecordOutput>(*this);
  aircraftChoice_ = std::make_unique<AircraftChoice>(*this, aircraftListPath(storedFiguresPath_));
  for (int field : {BasicWeight, BasicMoment}) {
    connect(txt(field), &QLineEdit::textEdited, this, [this] { basicFiguresTyped_ = true; });
  }
}

// The wiring goes first, so no handler runs while the controls are torn down.
MainWindow::~MainWindow() {
  records_.reset();
  aircraftChoice_.reset();
  navigation_.reset();
}

void MainWindow::loadSheet() {
  for (int field : {BasicWeight, BasicMoment, SeatCargoWeight, TaxiFuel}) txt(field)->clear();
  static_assert(kFields[BasicWeight].maxLength == kFields[BasicMoment].maxLength);
  const StoredFigures stored = readStoredFigures(storedFiguresPath_, kFields[BasicWeight].maxLength);
  keepStoredFile_ = stored.keepUntilTyped();
  // Filling the two fields is not a change of the user's: start-up ends
  // with one pass over both figures, not one pass per field.
  fillBasicFigures(stored.weightText, stored.momentText);
  aircraftChoice_->load();
  calcLoad(sheet_, *this);
}

void MainWindow::fillBasicFigures(const QString& weight, const QString& moment) {
  for (const auto& [field, text] : {std::pair{BasicWeight, weight}, {BasicMoment, moment}}) {
    const QSignalBlocker quiet(txt(field));
    txt(field)->setText(text);
    sheet_.txt.at(field) = text.toStdString();
    txt(field)->showEntryProblem(entryProblem(sheet_.txt.at(field)));
  }
}

// One pass over both new figures: a pass between the two would compute an
// aircraft that does not exist, the new weight with the old moment.
void MainWindow::chooseBasicFigures(const QString& weight, const QString& moment) {
  basicFiguresTyped_ = true;
  sheet_.warned = 0;
  fillBasicFigures(weight, moment);
  calcLoad(sheet_, *this);
}

void MainWindow::showCentred() {
  placeOnScreen(this);
  txt(BasicWeight)->selectAll();
  txt(BasicWeight)->setFocus(Qt::OtherFocusReason);
  show();
  aircraftChoice_->showListNote();
}

void MainWindow::showResults(const LoadSheet& sheet) {
  for (const FieldSpec& row : kFields) {
    if (row.editable) continue;
    const QString text = QString::fromStdString(sheet.txt.at(row.index));
    // Rewriting the same text would drop a selection the user just made.
    if (txt(row.index)->text() != text) txt(row.index)->setText(text);
  }
  for (const FieldSpec& row : kFields) {
    txt(row.index)->showNote(QString::fromStdString(sheet.fieldNotes.at(row.index)));
  }
  for (int caption = kFirstGallonLabel; caption < kFirstGallonLabel + kGallonLabelCount;
       ++caption) {
    setCaptionText(lbl(caption), kCaptions.at(caption), QString::fromStdString(sheet.lbl(caption)));
  }
  chart_->placeMarkers(sheet);
  showStandings(sheet);
  if (sheet.guardPassed) emit resultsShown();
}

SheetField* MainWindow::fieldAtFault(LoadCondition condition, Verdict verdict) const {
  switch (verdict) {
    case Verdict::Heavy:
    case Verdict::Light: return txt(conditionFields(condition).weight);
    case Verdict::Forward:
    case Verdict::Aft: return txt(conditionFields(condition).cg);
    case Verdict::NoPoint:
    case Verdict::Inside: break;
  }
  return nullptr;
}

// Every condition says where it stands; a figure at fault turns white on
// dark red, and a screen reader is told when a standing changes.
void MainWindow::showStandings(const LoadSheet& sheet) {
  for (LoadCondition condition : kConditions) {
    const auto index = static_cast<std::size_t>(condition);
    VerdictFlag* flag = flags_[index];
    flag->showStanding(sheet);
    SheetField* red = fieldAtFault(condition, sheet.judgement(condition).verdict);
    if (red != redField_[index]) {
      if (redField_[index] != nullptr) applyResultLook(redField_[index], palette(), false);
      if (red != nullptr) applyResultLook(red, palette(), true);
      redField_[index] = red;
    }
    SheetField* cg = txt(conditionFields(condition).cg);
    const QString word = sheet.standingsShown() ? flag->word() : QString();
    const QString spoken = word.isEmpty() ? QString() : word + QStringLiteral("：") + flag->explanation();
    if (cg->accessibleDescription() != spoken) cg->setAccessibleDescription(spoken);
    if (word == standingWord_[index]) continue;
    standingWord_[index] = word;
    if (!word.isEmpty()) {
      QAccessibleEvent alert(cg, QAccessible::Alert);
      QAccessible::updateAccessibility(&alert);
    }
    emit standingChanged(condition, word);
  }
}

LoadRecord MainWindow::loadRecordAt(const QDateTime& at) const {
  LoadRecord record = makeLoadRecord(sheet_, windowTitle(), at);
  if (const std::optional<Aircraft> aircraft = aircraftChoice_->chosen()) {
    record.registration = aircraft->registration;
    record.weighingDate = aircraft->weighingDate;
  }
  return record;
}

void MainWindow::showWarning(std::string_view prompt) { showMessage(fromUtf8(prompt)); }

void MainWindow::showMessage(const QString& prompt) {
  showWarningBox(this, prompt, warningBoxHook_);
}

bool MainWindow::askToConfirm(const QString& prompt, const QString& okText) {
  return askWithBox(this, prompt, okText, warningBoxHook_);
}

void MainWindow::selectAndFocus(int field) {
  SheetField* target = txt(field);
  target->setSelection(0, static_cast<int>(target->text().size()));
  target->setFocus(Qt::OtherFocusReason);
}

// Whatever asked for the close, the figures are saved first and the close
// goes on; it is never refused.
void MainWindow::closeEvent(QCloseEvent* event) {
  saveStoredFigures();
  event->accept();
}

void MainWindow::saveStoredFigures() {
  // Its figures never reached the fields, so the fields' texts would only
  // wipe them; nothing the user typed is lost by keeping it.
  if (!saveReplacesStoredFile()) return;
  const SaveResult result = writeStoredFigures(storedFiguresPath_, txt(BasicWeight)->text(), txt(BasicMoment)->text());
  if (result.saved) return;
  const QString message = QString::fromUtf8("基本重量を保存できませんでした。\n") + result.problem;
  // A box would hold up a shutdown: nobody is there to answer it.
  if (closingForTermination() || qApp->isSavingSession()) {
    std::fprintf(stderr, "qv26wb: %s\n", message.toLocal8Bit().constData());
  } else {
    showMessage(message);
  }
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange && widgets_.txt[BasicWeight] != nullptr) {
    applySheetColours(widgets_, palette());
    for (SheetField* red : redField_) {
      if (red != nullptr) applyResultLook(red, palette(), true);
    }
  }
  QWidget::changeEvent(event);
}

}  // namespace wb
