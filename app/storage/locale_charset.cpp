/*
 * Reads the character set from a temporary locale object, leaving the process's global locale
 * untouched.
 */
#include "app/storage/locale_charset.h"

#ifdef Q_OS_UNIX
#include <langinfo.h>
#include <locale.h>
#endif

namespace wb {

#ifdef Q_OS_UNIX
QByteArray localeCharset() {
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
  if (locale == locale_t(nullptr)) return {};
  // Copied before freelocale(), which may invalidate the returned string.
  QByteArray charset(::nl_langinfo_l(CODESET, locale));
  ::freelocale(locale);
  // glibc reports ASCII, the C locale's set, under this name.
  if (charset == "ANSI_X3.4-1968" || charset.compare("UTF-8", Qt::CaseInsensitive) == 0) return {};
  return charset;
}
#endif

}  // namespace wb
