/*
 * Shows the aircraft of a list as table rows, checks them as they change, and on OK merges them
 * back into the list and writes it to disk. Each row carries the index of the line it came from,
 * so the merge can put edits back in place and keep the lines that hold no aircraft. The cells
 * hold the working state; list_ stays as it was handed in until the dialog ends. Table changes
 * lead to recheck() through itemChanged, and checking_ silences that signal while the code itself
 * fills cells. accept() goes from refusal to row check to writing, and closes only after a
 * successful write.
 */
#include "app/window/aircraft_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/storage/aircraft_file.h"
#include "app/window/warning_box.h"

namespace wb {
namespace {

// The line of the list a row came from; new rows have none.
constexpr int kOriginRole = Qt::UserRole;
// Origins are indexes from 0 up, so -1 cannot be taken for a line.
constexpr int kNewRow = -1;

bool askBeforeRemoving(QWidget* parent, const QString& registration) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kWarningTitle),
                  QStringLiteral("機体「%1」を一覧から削除しますか。").arg(registration),
                  QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("削除"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
  // Enter alone keeps the aircraft; Escape counts as Cancel too.
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

QTableWidgetItem* checkItem(const QString& problem) {
  auto* item = new QTableWidgetItem(problem.isEmpty() ? QStringLiteral("OK") : problem);
  // Without ItemIsEditable the pilot cannot type over the verdict.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  // The whole reason stays readable when the column is too narrow for it.
  item->setToolTip(problem);
  if (!problem.isEmpty()) item->setForeground(QColor(0x99, 0, 0));
  return item;
}

}  // namespace

AircraftDialog::AircraftDialog(const AircraftList& list, const QString& path,
                               const QString& sheetWeight, const QString& sheetMoment,
                               const QString& refusal, QWidget* parent)
    : QDialog(parent),
      list_(list),
      path_(path),
      sheetWeight_(sheetWeight),
      sheetMoment_(sheetMoment),
      refusal_(refusal),
      confirmRemoval_([this](const QString& registration) { return askBeforeRemoving(this, registration); }) {
  setWindowTitle(QStringLiteral("機体の登録・編集"));
  table_ = new QTableWidget(0, ColumnCount, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("登録記号"), QStringLiteral("基本重量"),
                                     QStringLiteral("モーメント/100"), QStringLiteral("計量日"),
                                     QStringLiteral("備考"), QStringLiteral("確認")});
  table_->setAccessibleName(QStringLiteral("機体の一覧"));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  for (const ListLine& line : list_.lines) {
    // The origin is the distance from the first line, so lines without an aircraft count too: with
    // an unread line between two aircraft, the rows get origins 0 and 2.
    if (line.aircraft) addRow(*line.aircraft, static_cast<int>(&line - list_.lines.data()));
  }

  add_ = new QPushButton(QStringLiteral("追加"), this);
  change_ = new QPushButton(QStringLiteral("変更"), this);
  remove_ = new QPushButton(QStringLiteral("削除"), this);
  auto* rowButtons = new QHBoxLayout;
  for (QPushButton* button : {add_, change_, remove_}) rowButtons->addWidget(button);
  rowButtons->addStretch();

  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);
  // A refusal stands under the table from the start, before any typing.
  status_->setText(refusal_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addLayout(rowButtons);
  layout->addWidget(status_);
  layout->addWidget(buttons);
  resize(720, 320);

  connect(add_, &QPushButton::clicked, this, &AircraftDialog::addAircraft);
  connect(change_, &QPushButton::clicked, this, &AircraftDialog::changeAircraft);
  connect(remove_, &QPushButton::clicked, this, &AircraftDialog::removeAircraft);
  connect(buttons, &QDialogButtonBox::accepted, this, &AircraftDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &AircraftDialog::reject);
  connect(table_, &QTableWidget::itemChanged, this, &AircraftDialog::recheck);
  // addRow() marks each row OK unchecked, and itemChanged was not yet connected while the rows
  // went in, so the first real check happens here.
  recheck();
}

QString AircraftDialog::status() const { return status_->text(); }

void AircraftDialog::addRow(const Aircraft& aircraft, int origin) {
  // Each setItem() and setData() below would set off recheck() on a half-filled row. The former
  // value is put back at the end, so a caller that is already silent stays so.
  const bool quiet = std::exchange(checking_, true);
  const int row = table_->rowCount();
  table_->insertRow(row);
  // In the order of the Column enum from Registration to Note, as the loop uses the column as
  // index.
  const QStringList texts{aircraft.registration, aircraft.weight, aircraft.moment,
                          aircraft.weighingDate, aircraft.note};
  for (int column = Registration; column <= Note; ++column) {
    table_->setItem(row, column, new QTableWidgetItem(texts[column]));
  }
  // Kept on the item, not in a list by row number: it survives retyping of the text and moves up
  // with the row when one above is removed.
  table_->item(row, Registration)->setData(kOriginRole, origin);
  table_->setItem(row, Check, checkItem({}));
  checking_ = quiet;
}

Aircraft AircraftDialog::rowAircraft(int row) const {
  const auto cell = [&](int column) {
    // A cell without an item reads as empty text.
    const QTableWidgetItem* item = table_->item(row, column);
    return item != nullptr ? item->text() : QString();
  };
  return {cell(Registration).trimmed(), cell(Weight).trimmed(), cell(Moment).trimmed(),
          cell(WeighingDate).trimmed(), cell(Note)};
}

QString AircraftDialog::rowProblem(int row) const {
  const Aircraft aircraft = rowAircraft(row);
  QString problem = aircraftProblem(aircraft);
  if (!problem.isEmpty()) return problem;
  // Only the rows above are compared, so the first of two alike stays OK and the later one is
  // marked: with rows 1 and 3 alike, row 3 names row 1.
  for (int other = 0; other < row; ++other) {
    if (sameRegistration(rowAircraft(other).registration, aircraft.registration)) {
      return QStringLiteral("登録記号「%1」は %2 行目にもあります。").arg(aircraft.registration).arg(other + 1);
    }
  }
  return {};
}

// Every row again: a changed registration can make or end a duplicate elsewhere.
void AircraftDialog::recheck() {
  // Setting a check item emits itemChanged, which calls this again; without the guard it would
  // recurse without end.
  if (checking_) return;
  checking_ = true;
  for (int row = 0; row < table_->rowCount(); ++row) {
    table_->setItem(row, Check, checkItem(rowProblem(row)));
  }
  checking_ = false;
}

void AircraftDialog::addAircraft() {
  addRow({QString(), sheetWeight_, sheetMoment_, QString(), QString()}, kNewRow);
  recheck();
  // addRow() appends, so the new row is the last.
  const int row = table_->rowCount() - 1;
  table_->setCurrentCell(row, Registration);
  table_->editItem(table_->item(row, Registration));
}

void AircraftDialog::changeAircraft() {
  const int row = table_->currentRow();
  // The current row is -1 when none is chosen.
  if (row < 0) return;
  table_->setCurrentCell(row, Weight);
  table_->editItem(table_->item(row, Weight));
}

void AircraftDialog::removeAircraft() {
  const int row = table_->currentRow();
  if (row < 0) return;
  if (!confirmRemoval_(rowAircraft(row).registration)) return;
  table_->removeRow(row);
  // removeRow() emits no itemChanged, yet the removal may end a duplicate or shift the row number
  // a message names.
  recheck();
}

// The lines of the list in their order, the changed aircraft in place of
// the old, removed ones left out, lines that did not read as they were,
// and the new aircraft at the end.
AircraftList AircraftDialog::editedList() const {
  QList<std::optional<Aircraft>> edited(list_.lines.size());
  AircraftList result;
  QList<Aircraft> added;
  for (int row = 0; row < table_->rowCount(); ++row) {
    const int origin = table_->item(row, Registration)->data(kOriginRole).toInt();
    if (origin == kNewRow) {
      added.append(rowAircraft(row));
    } else {
      edited[origin] = rowAircraft(row);
    }
  }
  for (qsizetype i = 0; i < list_.lines.size(); ++i) {
    ListLine line = list_.lines[i];
    if (line.aircraft) {
      // Lines without an aircraft never reach this test, so their empty slot does not drop them.
      if (!edited[i]) continue;
      line.aircraft = edited[i];
    }
    result.lines.append(line);
  }
  for (const Aircraft& aircraft : added) result.lines.append({0, aircraft, {}, {}});
  return result;
}

void AircraftDialog::accept() {
  // Comes before the row check, so nothing typed can lead to a write over a refused file.
  if (!refusal_.isEmpty()) {
    status_->setText(refusal_);
    return;
  }
  for (int row = 0; row < table_->rowCount(); ++row) {
    // Worked out afresh from the cells, not read from the check column. The first faulty row stops
    // the save and becomes the current one.
    const QString problem = rowProblem(row);
    if (problem.isEmpty()) continue;
    status_->setText(QStringLiteral("%1 行目を直してください: %2").arg(row + 1).arg(problem));
    table_->setCurrentCell(row, Registration);
    return;
  }
  const AircraftList edited = editedList();
  const SaveResult result = writeAircraftFile(path_, edited);
  if (!result.saved) {
    status_->setText(QStringLiteral("機体の一覧を保存できませんでした。") + result.problem);
    return;
  }
  // Set before QDialog::accept(), which emits accepted: AircraftChoice reads savedList() in its
  // handler for that signal.
  saved_ = edited;
  QDialog::accept();
}

}  // namespace wb
