#pragma once
// The small dialog in which the pilot keeps the aircraft list: a table of
// the aircraft (registration, weight, moment/100, date of weighing, note),
// each row checked as it is typed with the reason beside it; add, change,
// remove. OK writes the list; when it cannot, the dialog says why and stays
// open with everything typed in it.

#include <QDialog>
#include <functional>

#include "app/storage/aircraft_list.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace wb {

class AircraftDialog : public QDialog {
  Q_OBJECT

 public:
  enum Column { Registration, Weight, Moment, WeighingDate, Note, Check, ColumnCount };

  // list: as read from path. sheetWeight, sheetMoment: what a new row is
  // filled with. refusal: why the list must not be written (a file that
  // could not be read); empty when it may.
  AircraftDialog(const AircraftList& list, const QString& path, const QString& sheetWeight,
                 const QString& sheetMoment, const QString& refusal, QWidget* parent);

  // Asked before a row is removed, with the registration; true removes it.
  // Tests answer it themselves.
  using ConfirmRemoval = std::function<bool(const QString& registration)>;
  void setConfirmRemoval(ConfirmRemoval confirm) { confirmRemoval_ = std::move(confirm); }

  QTableWidget* table() const { return table_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* changeButton() const { return change_; }
  QPushButton* removeButton() const { return remove_; }
  QPushButton* okButton() const { return ok_; }
  // What the dialog says under the table: why OK did not write the list.
  QString status() const;
  // The list as written by the last OK.
  const AircraftList& savedList() const { return saved_; }

  // The aircraft of a row as typed, blanks around the figures dropped.
  Aircraft rowAircraft(int row) const;
  // Why the row is no aircraft (duplicates included); empty when it is one.
  QString rowProblem(int row) const;

  void accept() override;

 private:
  void addRow(const Aircraft& aircraft, int origin);
  void addAircraft();
  void changeAircraft();
  void removeAircraft();
  void recheck();
  AircraftList editedList() const;

  AircraftList list_;
  AircraftList saved_;
  QString path_;
  QString sheetWeight_;
  QString sheetMoment_;
  QString refusal_;
  QTableWidget* table_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* ok_ = nullptr;
  QLabel* status_ = nullptr;
  ConfirmRemoval confirmRemoval_;
  bool checking_ = false;
};

}  // namespace wb
