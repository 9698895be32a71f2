/*
 * Drives a helper process through its pipes: commands go in on standard input, report lines come
 * back on standard output and gather in one buffer. A successful start() comes first, as it picks
 * the address out of that buffer, and later waits search the same text.
 */
#include "tests/system/session_manager.h"

#include <QElapsedTimer>
#include <QList>

// Empty when the build had no libSM to make the session manager with.
#ifndef XSMP_SESSION_PROGRAM
#define XSMP_SESSION_PROGRAM ""
#endif

namespace wb::systemtest {

SessionManager::~SessionManager() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();  // it ends when its input closes
  if (!process_.waitForFinished(2000)) {
    process_.kill();
    process_.waitForFinished();
  }
}

bool SessionManager::isBuilt() { return !QStringLiteral(XSMP_SESSION_PROGRAM).isEmpty(); }

bool SessionManager::start(QString* problem) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral(XSMP_SESSION_PROGRAM), {});
  const QByteArray prefix = QByteArrayLiteral("SESSION_MANAGER=");
  if (!waitForLine({}, 5000)) {
    *problem = QStringLiteral("the session manager did not start");
    return false;
  }
  for (const QByteArray& line : output_.split('\n')) {
    if (line.startsWith(prefix)) address_ = QString::fromLocal8Bit(line.mid(prefix.size()));
  }
  if (address_.isEmpty()) *problem = QStringLiteral("the session manager gave no address");
  return !address_.isEmpty();
}

// An empty line waits for any first report.
bool SessionManager::waitForLine(const QByteArray& line, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (true) {
    // Nothing is ever removed from the buffer, so a line read during an earlier wait still counts:
    // a second wait for "registered" returns at once.
    output_ += process_.readAllStandardOutput();
    const QList<QByteArray> lines = output_.split('\n');
    if (line.isEmpty() ? output_.contains('\n') : lines.contains(line)) return true;
    // Tested after the read, so a timeout of 0 still sees output that has already arrived.
    if (waited.elapsed() >= timeoutMs || process_.state() == QProcess::NotRunning) return false;
    process_.waitForReadyRead(20);
  }
}

void SessionManager::logout() {
  // Returns once the command is written, not when the session has ended; waitForLine() follows the
  // progress.
  process_.write("logout\n");
  process_.waitForBytesWritten(1000);
}

}  // namespace wb::systemtest
