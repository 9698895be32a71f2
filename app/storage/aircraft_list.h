#pragma once
// The list of the aircraft of the type, "aircraft.csv" beside the stored
// figures: a header line, then one aircraft a line (registration, basic
// empty weight, moment/100, date of weighing, note). This part turns the
// file's bytes into lines and back, without touching any file, so that a
// line it cannot read is kept exactly as it was.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace wb {

inline constexpr char kAircraftListName[] = "aircraft.csv";

// The band of basic figures the sheet's recalculation accepts: an aircraft
// outside it would give a sheet without results.
inline constexpr int kLowestBasicWeight = 3400;
inline constexpr int kHighestBasicWeight = 5500;
inline constexpr int kLowestBasicMoment = 2600;
inline constexpr int kHighestBasicMoment = 3600;
inline constexpr int kRegistrationMaxLength = 10;

struct Aircraft {
  QString registration;
  QString weight;  // as the list writes it, a whole figure within the band
  QString moment;
  QString weighingDate;  // yyyy/MM/dd or yyyy-MM-dd, or empty
  QString note;
  bool operator==(const Aircraft&) const = default;
};

// One line of the list after the header (a quoted field may make it span
// several lines of the file): an aircraft, or the bytes of a line that
// does not read, kept to be written back unchanged.
struct ListLine {
  int lineNumber = 0;  // of its first line in the file, the header being 1
  std::optional<Aircraft> aircraft;
  QByteArray bytes;  // the line as the file holds it, without its line end
  QString problem;   // why it is no aircraft; empty for a blank line
};

struct AircraftList {
  QList<ListLine> lines;
  QList<Aircraft> aircraft() const;
  // "3 行目: …" for each line that does not read, blank lines aside.
  QStringList problems() const;
};

// Why the fields of one aircraft do not make one, for the user; empty when
// they do. Registrations are compared without regard to case.
QString registrationProblem(const QString& registration);
QString weightProblem(const QString& weight);
QString momentProblem(const QString& moment);
QString dateProblem(const QString& date);
// The first of the four problems above, each named by its column.
QString aircraftProblem(const Aircraft& aircraft);
bool sameRegistration(const QString& a, const QString& b);

// How the file's bytes are read: after a UTF-8 byte-order mark as UTF-8;
// without one, as UTF-8 when every byte is valid UTF-8, else in the
// system's code page (a spreadsheet on a Japanese Windows saves its CSV in
// Shift_JIS), else as Shift_JIS when the system's is UTF-8. One character
// set for the whole file: a line that does not decode in it is not read.
enum class ListEncoding { Utf8WithMark, Utf8, SystemCodePage, ShiftJis };
ListEncoding detectEncoding(const QByteArray& bytes);

// Every line but the header, in the file's order. A second aircraft of a
// registration already listed is not read.
AircraftList parseAircraftList(const QByteArray& bytes);

// The list as the program writes it: UTF-8 with a byte-order mark, CR LF,
// its own header, each line that did not read as its bytes were.
QByteArray formatAircraftList(const AircraftList& list);

// One field as CSV writes it: quoted when it holds a comma, a quote or a
// line break, a quote inside doubled.
QString csvField(const QString& text);

}  // namespace wb
