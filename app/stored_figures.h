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

// Reading never looks further into the file than this many bytes, so a
// file of any size starts the program at once.
inline constexpr int storedFiguresReadLimit = 4096;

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
//
// Test hook: when the environment variable QV26WB_TEST_SLOW_SAVE_MS holds a
// positive number, the save sleeps that many milliseconds after the bytes
// are written to the new file and before it replaces the old one, so a test
// can kill the program in the middle of a save. Only tests set it.
SaveResult writeStoredFigures(const QString& path, const QString& weightText,
                              const QString& momentText);

}  // namespace wb
