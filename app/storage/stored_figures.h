#pragma once
// The basic empty weight and moment, remembered between runs in the file
// "qv26kz" beside the program: two lines, each ended by CR LF.

#include <QString>

#include "app/storage/stored_lines.h"

namespace wb {

struct StoredFigures {
  QString weightText;  // for txt(0); empty when nothing usable is stored
  QString momentText;  // for txt(1)
  // The file is there but could not be read: its figures are unknown.
  bool unreadable = false;
  // The file was read, but one of its two lines does not read as a figure
  // (a blank or missing line does): the field shows nothing in its place.
  bool notFigures = false;
  // A line read as blank, yet the file holds more text after the two
  // lines: a figure may stand where the reader saw none.
  bool linesAstray = false;
  // What the fields show is not what the file holds, so a close must not
  // replace the file with them unless the user typed figures of his own.
  bool keepUntilTyped() const { return unreadable || notFigures || linesAstray; }
};

// The program's folder followed by the file name; empty when the system
// cannot name the program's folder, and then nothing is read or written.
// Needs the application object. Every function here reaches the file
// through its folder held open (HeldFolder) from the first time it is
// named, so a folder renamed or moved since is still the one used.
QString storedFiguresPath();

// True when the path names an ordinary file (a folder of that name does not count).
bool fileExists(const QString& path);

// Reading never looks further into the file than this many bytes, so a
// file of any size starts the program at once. Blanks around a figure do
// not count against any other limit (storedFiguresLineLimit).
inline constexpr qint64 storedFiguresScanLimit = qint64(1) << 20;

// The two texts to show, read from the first two lines through 16-bit
// integers. Never fails and reads a bounded amount: a missing, short, huge
// or unreadable file gives what can be read, empty texts otherwise.
// fieldLength: how many characters the two fields take (0: any number); a
// longer figure is not shown, as the field would cut it to another one.
StoredFigures readStoredFigures(const QString& path, int fieldLength);

struct SaveResult {
  bool saved = false;
  QString problem;  // why not, for the user, when saved is false
};

// Replaces the file atomically with the two texts, each line encoded on its
// own. A write-protected file or folder is respected, and a symbolic link
// named qv26kz is neither followed nor replaced: nothing is written. The
// new file keeps the old one's mode and ACL, and its owner and group as far
// as the process may set them (all of it as root); a first file made by
// root in another user's folder is that user's.
SaveResult writeStoredFigures(const QString& path, const QString& weightText,
                              const QString& momentText);

// The same save for any file of the program's beside it (the aircraft
// list): the bytes replace the file at path, with the same refusals.
SaveResult replaceFileBytes(const QString& path, const QByteArray& bytes);

// Removes what saves killed half-way left beside the file: this program's
// hidden new files (".qv26kz.saving-" and six letters or digits), ordinary
// files of the user's own, with one name and not held by a save under way.
// Unix only: on Windows the new files are not hidden and look like a user's
// own copies.
void removeLeftoverSaves(const QString& path);

// Runs after the new file is written and before it replaces the old one.
// The program sets none; a test program sets one to stop a save half-way.
using BeforeReplaceHook = void (*)(const QString& path);
void setBeforeReplaceHook(BeforeReplaceHook hook);

}  // namespace wb
