/*
 * Keeps the aircraft list beside the stored figures file. The path is derived from that file's
 * path, and reading goes through the folder held open for it, with parseAircraftList making sense
 * of the bytes. Writing formats the whole list first and hands it over as one replacement.
 */
#include "app/storage/aircraft_file.h"

#include "app/storage/held_folder.h"
#include "app/storage/native_path.h"

namespace wb {

QString aircraftListPath(const QString& storedFiguresPath) {
  if (storedFiguresPath.isEmpty()) return {};
  const QString folder = folderOf(storedFiguresPath);
  return folder.endsWith(u'/') ? folder + QString::fromLatin1(kAircraftListName)
                               : folder + u'/' + QString::fromLatin1(kAircraftListName);
}

// Read relative to the held folder, as the stored figures are: the same
// folder however it has been renamed or moved since the start.
ListFile readAircraftFile(const QString& path) {
  ListFile file;
  if (path.isEmpty() || !fileExists(path)) return file;
  // Set before the read, so a file that fails below is reported as present and unreadable, not as
  // missing.
  file.present = true;
  const HeldFolder& folder = HeldFolder::of(folderOf(path));
  const FileHead head = readFileIn(folder, path.mid(path.lastIndexOf(u'/') + 1), kAircraftListLimit);
  if (head.opened != FileHead::Opened::Read) {
    const QString why = head.opened == FileHead::Opened::NotAFile ? QStringLiteral("ファイルではありません")
                                                                   : QStringLiteral("読み取れません");
    file.unreadable = QStringLiteral("「%1」を読めません（%2）。").arg(displayPath(path), why);
    return file;
  }
  // A list cut at the limit is not parsed at all: its last aircraft would be missing or torn.
  if (head.more) {
    file.unreadable = QStringLiteral("「%1」は大きすぎるため読んでいません。").arg(displayPath(path));
    return file;
  }
  file.list = parseAircraftList(head.bytes);
  return file;
}

SaveResult writeAircraftFile(const QString& path, const AircraftList& list) {
  return replaceFileBytes(path, formatAircraftList(list));
}

}  // namespace wb
