#pragma once
// The character set the user's files are kept in beside the program, as
// Windows keeps them in its ANSI code page.

#include <QByteArray>

namespace wb {

#ifdef Q_OS_UNIX
// The one the locale names (LC_ALL, LC_CTYPE, LANG), read from the
// environment whatever the program's own setlocale() did; empty for UTF-8
// and for a locale with no character set of its own (C, POSIX) or none
// known.
QByteArray localeCharset();
#endif

}  // namespace wb
