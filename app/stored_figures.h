#pragma once
// The basic empty weight and moment, remembered between runs in the file
// "qv26kz" beside the program: two lines, each ended by CR LF.

#include <QString>

namespace wb {

struct StoredFigures {
  QString weightText;  // for txt(0); empty when nothing usable is stored
  QString momentText;  // for txt(1)
};

// The program's directory followed by the file name. Needs the application object.
QString storedFiguresPath();

// True when the path names an ordinary file (a folder of that name does not count).
bool fileExists(const QString& path);

// The two texts to show, read from the first two lines through 16-bit
// integers. Never fails and reads a bounded amount: a missing, short, huge
// or unreadable file gives what can be read, empty texts otherwise.
StoredFigures readStoredFigures(const QString& path);

struct SaveResult {
  bool saved = false;
  QString problem;  // why not, for the user, when saved is false
};

// Replaces the file atomically with the two texts as they are. A
// write-protected file or folder is respected: nothing is written.
SaveResult writeStoredFigures(const QString& path, const QString& weightText,
                              const QString& momentText);

}  // namespace wb
