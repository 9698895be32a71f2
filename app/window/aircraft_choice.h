#pragma once
// The choice of the aircraft by its registration: a combo box in the CG
// column of the basic figures' row, under its own column header. Choosing
// an aircraft puts its basic figures into txt(0) and txt(1); the box names
// an aircraft only while those two fields hold exactly its figures, so no
// sheet and no record names an aircraft whose figures it does not carry.

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/storage/aircraft_file.h"

class QComboBox;
class QLabel;
class QWidget;

namespace wb {

class AircraftDialog;
class MainWindow;

// Where the box and its header stand, in twips: the box as a CG field of
// the basic figures' row, the header centred over the CG column on the
// line of the weight and moment headers.
inline constexpr int kChoiceLeftTwips = 4800;
inline constexpr int kChoiceTopTwips = 600;
inline constexpr int kChoiceHeaderTopTwips = 240;
inline constexpr int kChoiceHeaderHeightTwips = 180;
inline constexpr char kChoiceName[] = "登録記号";
inline constexpr char kEditEntry[] = "機体の登録・編集…";

class AircraftChoice : public QObject {
  Q_OBJECT

 public:
  AircraftChoice(MainWindow& window, const QString& listPath);

  // Reads the list and shows the aircraft whose figures the fields hold.
  void load();
  // The note on the lines of the list that were not read, once, beside the
  // window and without holding anything up; nothing when all were read.
  void showListNote();

  QComboBox* comboBox() const { return combo_; }
  QLabel* header() const { return header_; }
  const QString& listPath() const { return path_; }
  const AircraftList& list() const { return file_.list; }
  // What the note says; empty when every line was read.
  QString listNote() const;
  QWidget* noteBox() const { return note_; }
  // The aircraft shown: its figures are those of txt(0) and txt(1).
  std::optional<Aircraft> chosen() const;
  // Open while the pilot keeps the list.
  AircraftDialog* dialog() const { return dialog_; }

 private:
  void fillBox();
  void onActivated(int index);
  void openDialog();
  void followFigures();
  void showChosen(int aircraftIndex);
  bool holdsFiguresOf(const Aircraft& aircraft) const;

  MainWindow& window_;
  QString path_;
  ListFile file_;
  QList<Aircraft> aircraft_;
  QComboBox* combo_ = nullptr;
  QLabel* header_ = nullptr;
  QWidget* note_ = nullptr;
  AircraftDialog* dialog_ = nullptr;
  int shown_ = -1;  // index into aircraft_
};

}  // namespace wb
