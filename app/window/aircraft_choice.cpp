#include "app/window/aircraft_choice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWheelEvent>

#include "app/storage/native_path.h"
#include "app/window/aircraft_dialog.h"
#include "app/window/main_window.h"
#include "app/window/sheet_field.h"
#include "app/window/sheet_layout.h"
#include "app/window/warning_box.h"
#include "chart/twips.h"

namespace wb {
namespace {

constexpr int kNoteLineLimit = 20;

QWidget* tabStopOf(MainWindow& window, const TabStop& stop) {
  if (stop.isButton) return window.cmd(stop.index);
  return window.txt(stop.index);
}

// Stepping through a closed box with the arrows or the wheel stops at the
// last aircraft: the edit entry opens a dialog, which a pilot looking for
// an aircraft does not mean to do. From the open list it is chosen as any.
class StopBeforeEditEntry : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo == nullptr) return false;
    bool forwards = false;
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      forwards = key == Qt::Key_Down || key == Qt::Key_PageDown || key == Qt::Key_End;
    } else if (event->type() == QEvent::Wheel) {
      forwards = static_cast<QWheelEvent*>(event)->angleDelta().y() < 0;
    }
    // The open list is a window of its own and sees its keys first; asked
    // only now, as the box makes its list when first asked for it.
    if (!forwards || combo->view()->isVisible()) return false;
    const int last = combo->count() - 2;  // the last aircraft
    return combo->currentIndex() >= last;
  }
};

}  // namespace

AircraftChoice::AircraftChoice(MainWindow& window, const QString& listPath)
    : window_(window), path_(listPath) {
  header_ = new QLabel(QString::fromUtf8(kChoiceName), &window_);
  header_->setTextFormat(Qt::PlainText);
  header_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  header_->setGeometry(twipsRect(kChoiceLeftTwips, kChoiceHeaderTopTwips, kFieldWidthTwips,
                                 kChoiceHeaderHeightTwips));

  combo_ = new QComboBox(&window_);
  combo_->setAccessibleName(QString::fromUtf8(kChoiceName));
  combo_->setGeometry(twipsRect(kChoiceLeftTwips, kChoiceTopTwips, kFieldWidthTwips, kFieldHeightTwips));
  combo_->installEventFilter(new StopBeforeEditEntry(combo_));
  // After the last stop of the sheet, whatever that is; the others keep their order.
  QWidget::setTabOrder(tabStopOf(window_, kTabOrder.back()), combo_);

  connect(combo_, &QComboBox::activated, this, &AircraftChoice::onActivated);
  for (int field : {BasicWeight, BasicMoment}) {
    connect(window_.txt(field), &QLineEdit::textChanged, this, &AircraftChoice::followFigures);
  }
  fillBox();
}

void AircraftChoice::load() {
  file_ = readAircraftFile(path_);
  aircraft_ = file_.list.aircraft();
  shown_ = -1;
  fillBox();
  followFigures();
}

void AircraftChoice::fillBox() {
  const QSignalBlocker quiet(combo_);
  combo_->clear();
  for (const Aircraft& aircraft : aircraft_) {
    combo_->addItem(aircraft.registration);
    QString tip = QStringLiteral("%1 / %2").arg(aircraft.weight, aircraft.moment);
    if (!aircraft.weighingDate.isEmpty()) tip += QStringLiteral("  計量日 ") + aircraft.weighingDate;
    if (!aircraft.note.isEmpty()) tip += QStringLiteral("  ") + aircraft.note;
    combo_->setItemData(combo_->count() - 1, tip, Qt::ToolTipRole);
  }
  combo_->addItem(QString::fromUtf8(kEditEntry));
  combo_->setCurrentIndex(shown_);
}

QString AircraftChoice::listNote() const {
  if (!file_.unreadable.isEmpty()) {
    return QStringLiteral("機体の一覧を使えません。\n") + file_.unreadable;
  }
  const QStringList problems = file_.list.problems();
  if (problems.isEmpty()) return {};
  QString note = QStringLiteral("機体の一覧「%1」の次の行は読めないため、登録記号の選択肢に入れていません。"
                                "ファイルのこれらの行はそのまま残します。\n")
                     .arg(displayPath(path_));
  note += problems.mid(0, kNoteLineLimit).join(u'\n');
  if (problems.size() > kNoteLineLimit) {
    note += QStringLiteral("\nほか %1 行").arg(problems.size() - kNoteLineLimit);
  }
  return note;
}

// A note, not a warning box: the sheet is usable meanwhile, the focus stays
// in txt(0), and the note goes when the pilot closes it.
void AircraftChoice::showListNote() {
  const QString note = listNote();
  if (note.isEmpty() || note_ != nullptr) return;
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kWarningTitle), note,
                              QMessageBox::Ok, &window_);
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setAttribute(Qt::WA_ShowWithoutActivating);
  note_ = box;
  connect(box, &QObject::destroyed, this, [this] { note_ = nullptr; });
  box->show();
}

std::optional<Aircraft> AircraftChoice::chosen() const {
  if (shown_ < 0 || shown_ >= aircraft_.size()) return std::nullopt;
  return aircraft_[shown_];
}

bool AircraftChoice::holdsFiguresOf(const Aircraft& aircraft) const {
  return window_.txt(BasicWeight)->text() == aircraft.weight &&
         window_.txt(BasicMoment)->text() == aircraft.moment;
}

// The chosen aircraft while the fields hold its figures; else the one
// aircraft that has them; else none, with two or more alike.
void AircraftChoice::followFigures() {
  if (shown_ >= 0 && shown_ < aircraft_.size() && holdsFiguresOf(aircraft_[shown_])) return;
  int match = -1;
  for (int i = 0; i < aircraft_.size(); ++i) {
    if (!holdsFiguresOf(aircraft_[i])) continue;
    if (match >= 0) {
      match = -1;
      break;
    }
    match = i;
  }
  showChosen(match);
}

void AircraftChoice::showChosen(int aircraftIndex) {
  shown_ = aircraftIndex;
  const QSignalBlocker quiet(combo_);
  combo_->setCurrentIndex(aircraftIndex);
}

void AircraftChoice::onActivated(int index) {
  if (index < 0) return;
  if (index >= aircraft_.size()) {
    showChosen(shown_);  // the box keeps naming what the sheet computes
    openDialog();
    return;
  }
  shown_ = index;
  window_.chooseBasicFigures(aircraft_[index].weight, aircraft_[index].moment);
  showChosen(index);
}

void AircraftChoice::openDialog() {
  if (dialog_ != nullptr) return;
  const QString refusal = file_.unreadable.isEmpty()
                              ? QString()
                              : file_.unreadable + QStringLiteral("\nこのファイルを上書きしないため、保存できません。");
  dialog_ = new AircraftDialog(file_.list, path_, window_.txt(BasicWeight)->text(),
                               window_.txt(BasicMoment)->text(), refusal, &window_);
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog_, &QDialog::accepted, this, [this] {
    file_.present = true;
    // Read back as the next start reads it: line numbers and all.
    file_.list = parseAircraftList(formatAircraftList(dialog_->savedList()));
    const std::optional<Aircraft> before = chosen();
    aircraft_ = file_.list.aircraft();
    shown_ = -1;
    // A chosen aircraft whose registration stays keeps its place when its
    // figures are still the sheet's.
    for (int i = 0; before && i < aircraft_.size(); ++i) {
      if (sameRegistration(aircraft_[i].registration, before->registration)) shown_ = i;
    }
    fillBox();
    followFigures();
  });
  connect(dialog_, &QObject::destroyed, this, [this] { dialog_ = nullptr; });
  dialog_->open();
}

}  // namespace wb
