#pragma once
// Small helpers shared by the storage tests: whole-file bytes, permission
// bits, and running this same test program again as a child process.
// On Windows the mode bits are the C library's: without the owner's write
// bit a file gets the read-only attribute.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace wbtest {

inline QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
  return file.readAll();
}

inline bool putBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size();
}

inline bool setMode(const QString& path, mode_t mode) {
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

inline mode_t modeOf(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// Windows has no superuser to whom the read-only attribute does not apply.
#ifdef Q_OS_UNIX
inline bool runningAsRoot() { return ::geteuid() == 0; }
#else
inline bool runningAsRoot() { return false; }
#endif

// This program started again with arguments that select a child role.
inline void startChild(QProcess& child, const QStringList& arguments) {
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), arguments);
}

// Reads the child's output until a line appears (or the child ends).
inline QByteArray awaitLine(QProcess& child, int timeoutMs = 10000) {
  while (!child.canReadLine()) {
    if (!child.waitForReadyRead(timeoutMs)) return {};
  }
  return child.readLine().trimmed();
}

}  // namespace wbtest
