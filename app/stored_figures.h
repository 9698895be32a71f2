#pragma once
// The basic empty weight and moment, remembered between runs in the file
// "qv26kz" beside the program: two lines, each ended by CR LF.

#include <QString>

namespace wb {

struct StoredFigures {
  QString weightText;  // for txt(0); empty when nothing usable is stored
  QString momentText;  // for txt(1)
  // The file is there but could not be read: its figures are unknown, so
  // the close must not replace them with two empty lines.
  bool unreadable = false;
};

// The program's directory followed by the file name. Needs the application object.
QString storedFiguresPath();

// True when the path names an ordinary file (a folder of that name does not count).
bool fileExists(const QString& path);

// Reading never looks further into the file than this many bytes, so a
// file of any size starts the program at once. Blanks around a figure do
// not count against any other limit.
inline constexpr qint64 storedFiguresScanLimit = qint64(1) << 20;
// The longest line, blanks at its ends left out, that is still read as a
// figure ("+0003600.000" is one); a longer line reads as empty on its own.
inline constexpr int storedFiguresLineLimit = 256;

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
// named qv26kz is neither followed nor replaced: nothing is written.
SaveResult writeStoredFigures(const QString& path, const QString& weightText,
                              const QString& momentText);

// Runs after the new file is written and before it replaces the old one.
// The program sets none; a test program sets one to stop a save half-way.
using BeforeReplaceHook = void (*)(const QString& path);
void setBeforeReplaceHook(BeforeReplaceHook hook);

}  // namespace wb
