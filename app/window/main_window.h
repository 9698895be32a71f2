#pragma once
// The one window of the program: the load sheet on the left, the loading
// chart below everything, four buttons at the top right. It owns the load
// sheet model and shows what every recalculation writes into it.

#include <QDateTime>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "app/printing/load_record.h"
#include "app/printing/printing.h"
#include "app/window/sheet_widgets.h"
#include "app/window/warning_box.h"
#include "engine/load_sheet.h"

class QLabel;
class QPushButton;

namespace wb {

class AircraftChoice;
class LoadingChart;
class Navigation;
class RecordOutput;
class SheetField;
class VerdictFlag;

inline constexpr const char* kWindowTitle =
    " Quillmont 26 TARVEN   Weight & Balance  - Version 1.4";
// The version the title shows, as the log of records names it.
inline constexpr const char* kVersionText = "1.4";
static_assert(std::string_view(kWindowTitle).ends_with(kVersionText));

class MainWindow : public QWidget, public SheetView {
  Q_OBJECT

 public:
  // storedFiguresPath: where the basic empty figures are kept between runs.
  explicit MainWindow(const QString& storedFiguresPath, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The rest of start-up: empty the four fields that start empty, fill the
  // basic empty figures from the stored file and run one recalculation.
  void loadSheet();
  // Shows the window centred on its screen with the focus in txt(0).
  void showCentred();

  // SheetView: what the recalculation and the limit tests need.
  void showResults(const LoadSheet& sheet) override;
  void showWarning(std::string_view prompt) override;
  void selectAndFocus(int field) override;

  // The basic figures of the aircraft the pilot chose: both fields at once,
  // then one pass, as if typed (`warned` cleared as by a key).
  void chooseBasicFigures(const QString& weight, const QString& moment);
  AircraftChoice* aircraftChoice() const { return aircraftChoice_.get(); }

  // Every message box of the window is shown through this.
  void showMessage(const QString& prompt);

  LoadSheet& sheet() { return sheet_; }
  const LoadSheet& sheet() const { return sheet_; }
  SheetField* txt(int field) const { return widgets_.txt.at(field); }
  QLabel* lbl(int caption) const { return widgets_.lbl.at(caption); }
  QWidget* lne(int line) const { return widgets_.lne.at(line); }
  QPushButton* cmd(int button) const { return widgets_.cmd.at(button); }
  LoadingChart* chart() const { return chart_; }
  VerdictFlag* verdictFlag(LoadCondition condition) const {
    return flags_.at(static_cast<std::size_t>(condition));
  }
  const QString& storedFiguresPath() const { return storedFiguresPath_; }
  // False while the stored file holds what the fields could not show (it
  // could not be read, or its lines are not both figures) and the user has
  // typed no basic figures: a save would only wipe it.
  bool saveReplacesStoredFile() const { return !keepStoredFile_ || basicFiguresTyped_; }

  // Tests watch every message box through the hook, and print without a printer.
  void setWarningBoxHook(WarningBoxHook hook) { warningBoxHook_ = std::move(hook); }
  using PrintFunction = std::function<PrintResult(QWidget*)>;
  void setPrintFunction(PrintFunction print) { print_ = std::move(print); }
  PrintResult print() { return print_(this); }
  // The load record printed below the window, as of now by the clock.
  LoadRecord loadRecord() const { return loadRecordAt(clock_()); }
  LoadRecord loadRecordAt(const QDateTime& at) const;
  QDateTime now() const { return clock_(); }
  // The PDF save, the print dialog and the log of records.
  RecordOutput& records() { return *records_; }
  // A box with OK (captioned okText) and Cancel; true for OK.
  bool askToConfirm(const QString& prompt, const QString& okText);
  // The clock of the load record's date; tests set one of their own.
  using Clock = std::function<QDateTime()>;
  void setClock(Clock clock) { clock_ = std::move(clock); }

 signals:
  // After every recalculation that got past its guard (a pass stopped by
  // the guard empties the results and says nothing).
  void resultsShown();
  // A condition's standing changed (an empty word: the sheet shows none);
  // a screen reader has just been alerted to it.
  void standingChanged(wb::LoadCondition condition, const QString& word);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void saveStoredFigures();
  // The standing beside each CG field, the colours of the field at fault,
  // and the CG field's accessible description.
  void showStandings(const LoadSheet& sheet);
  // The field a condition's verdict turns white on dark red, if any.
  SheetField* fieldAtFault(LoadCondition condition, Verdict verdict) const;
  // Both basic fields without a pass of their own.
  void fillBasicFigures(const QString& weight, const QString& moment);

  QString storedFiguresPath_;
  bool keepStoredFile_ = false;
  bool basicFiguresTyped_ = false;
  LoadSheet sheet_;
  LoadingChart* chart_ = nullptr;
  SheetWidgets widgets_;
  std::array<VerdictFlag*, kConditionCount> flags_{};
  std::array<SheetField*, kConditionCount> redField_{};
  std::array<QString, kConditionCount> standingWord_{};  // as last told
  std::unique_ptr<Navigation> navigation_;
  std::unique_ptr<RecordOutput> records_;
  std::unique_ptr<AircraftChoice> aircraftChoice_;
  WarningBoxHook warningBoxHook_;
  PrintFunction print_;
  Clock clock_ = &QDateTime::currentDateTime;
};

}  // namespace wb
