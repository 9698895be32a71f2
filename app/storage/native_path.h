#pragma once
// Paths as the system names them. On Unix a file name is a string of bytes
// that need not be UTF-8 (a Windows archive unpacked with its Shift_JIS
// folder names, a Latin-1 name from an old system), while Qt 6 reads every
// name as UTF-8 and turns each byte it cannot read into the same
// replacement character, so two different folders would get one name and
// no such folder could be reached again. The stored figures and the lock
// therefore carry their paths in a QString that keeps every byte: a byte
// that is not part of valid UTF-8 is kept as the lone surrogate U+DC80 +
// byte, which no valid UTF-8 name ever decodes to. Valid UTF-8 names are
// ordinary QStrings, the same as Qt's own. On Windows names are UTF-16 and
// Qt keeps them whole, so there these are plain Qt paths.

#include <QByteArray>
#include <QString>

namespace wb {

// The name as the system gives it, byte for byte.
QString pathFromNative(const QByteArray& native);
// The bytes of a name from pathFromNative (or of any ordinary QString path).
QByteArray nativePath(const QString& path);

// For the user's eyes, in messages: the system's separators, and a
// replacement character for each byte that could not be read.
QString displayPath(const QString& path);

// The part before the last separator; "/" for a name in the root folder.
QString folderOf(const QString& path);

// The folder that holds the running program, as the system names it (on
// Linux /proc/self/exe, not a name read through the locale). Empty when
// the system cannot tell: no other folder ever stands in for it.
QString programFolder();

}  // namespace wb
