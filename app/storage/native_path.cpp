#include "app/storage/native_path.h"

#include <QCoreApplication>
#include <QDir>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace wb {

namespace {

constexpr char16_t kFirstEscape = 0xDC80;  // stands for the byte 0x80, up to 0xDCFF for 0xFF

#ifdef Q_OS_UNIX
bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The length of the valid UTF-8 sequence that starts at `at`, or 0. Over-long
// forms, surrogates and code points beyond U+10FFFF are not valid.
qsizetype utf8SequenceLength(const QByteArray& bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  qsizetype length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  if (byte(at + 1) < secondLow || byte(at + 1) > secondHigh) return 0;
  for (qsizetype i = at + 2; i < at + length; ++i) {
    if (!isContinuation(byte(i))) return 0;
  }
  return length;
}
#endif

bool isEscape(const QString& path, qsizetype at) {
  const char16_t unit = path[at].unicode();
  if (unit < kFirstEscape || unit > kFirstEscape + 0x7F) return false;
  // The low half of a pair is a character of its own, not an escape.
  return at == 0 || !path[at - 1].isHighSurrogate();
}

}  // namespace

QString pathFromNative(const QByteArray& native) {
#ifdef Q_OS_UNIX
  QString path;
  qsizetype runStart = 0;
  qsizetype at = 0;
  while (at < native.size()) {
    const qsizetype length = utf8SequenceLength(native, at);
    if (length > 0) {
      at += length;
      continue;
    }
    path += QString::fromUtf8(native.constData() + runStart, at - runStart);
    path += QChar(char16_t(kFirstEscape + (static_cast<unsigned char>(native[at]) - 0x80)));
    runStart = ++at;
  }
  path += QString::fromUtf8(native.constData() + runStart, at - runStart);
  return path;
#else
  return QString::fromLocal8Bit(native);
#endif
}

QByteArray nativePath(const QString& path) {
#ifdef Q_OS_UNIX
  QByteArray native;
  qsizetype runStart = 0;
  for (qsizetype at = 0; at < path.size(); ++at) {
    if (!isEscape(path, at)) continue;
    native += path.mid(runStart, at - runStart).toUtf8();
    native += char(0x80 + (path[at].unicode() - kFirstEscape));
    runStart = at + 1;
  }
  native += path.mid(runStart).toUtf8();
  return native;
#else
  return path.toLocal8Bit();
#endif
}

QString displayPath(const QString& path) {
  QString shown = path;
  for (qsizetype at = 0; at < shown.size(); ++at) {
    if (isEscape(path, at)) shown[at] = QChar::ReplacementCharacter;
  }
  return QDir::toNativeSeparators(shown);
}

QString folderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return QStringLiteral(".");
  return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString programFolder() {
#ifdef Q_OS_LINUX
  // The kernel's own name of the running file. Without /proc there is no
  // name the program can trust (argv[0] and PATH are whatever the starter
  // made them), so there is none.
  QByteArray target(4096, Qt::Uninitialized);
  for (;;) {
    const ssize_t size = ::readlink("/proc/self/exe", target.data(), std::size_t(target.size()));
    if (size < 0) return {};
    if (size < target.size()) {
      target.truncate(size);
      break;
    }
    target.resize(target.size() * 2);
  }
  // A file replaced while it runs reads "<name> (deleted)"; the folder is
  // the same either way. A name not starting at the root is no name.
  if (!target.startsWith('/')) return {};
  return folderOf(pathFromNative(target));
#else
  // Windows names the program in UTF-16, which Qt keeps whole.
  return QCoreApplication::applicationDirPath();
#endif
}

}  // namespace wb
