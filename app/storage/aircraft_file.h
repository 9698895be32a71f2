#pragma once
// The aircraft list on disk: read once at start-up, written only when the
// pilot keeps the list from inside the program, as the stored figures are.

#include <QString>

#include "app/storage/aircraft_list.h"
#include "app/storage/stored_figures.h"

namespace wb {

// "aircraft.csv" in the folder of the stored figures file; empty when that
// path is empty.
QString aircraftListPath(const QString& storedFiguresPath);

// Reading never takes more than this many bytes: a list of aircraft of one
// type is a few kilobytes.
inline constexpr qint64 kAircraftListLimit = qint64(1) << 20;

struct ListFile {
  bool present = false;  // an ordinary file of that name is there
  // It is there but cannot be used: unreadable, or longer than the limit.
  // Its aircraft are unknown, and the program never writes over it.
  QString unreadable;
  AircraftList list;
};

ListFile readAircraftFile(const QString& path);

// Replaces the file with the list as formatAircraftList writes it: a new
// file renamed over the old one, the old one's mode and owner kept.
SaveResult writeAircraftFile(const QString& path, const AircraftList& list);

}  // namespace wb
