#pragma once
// The tests' own XSMP session manager (xsmp_session), run as a process:
// a program started with its address registers with it, and a log-off
// then asks that program to save and end, as a desktop session's end does.

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace wb::systemtest {

class SessionManager {
 public:
  SessionManager() = default;
  ~SessionManager();
  SessionManager(const SessionManager&) = delete;
  SessionManager& operator=(const SessionManager&) = delete;

  // False when the build lacked libSM (Debian package libsm-dev).
  static bool isBuilt();
  // Starts listening; problem says why not.
  bool start(QString* problem);
  // For the program's SESSION_MANAGER variable.
  QString address() const { return address_; }

  // Waits for one of the manager's report lines ("registered", "save-done 1").
  bool waitForLine(const QByteArray& line, int timeoutMs = 10000);
  // Ends the session: save both data and state, shut down.
  void logout();
  QByteArray reports() const { return output_; }

 private:
  QProcess process_;
  QByteArray output_;
  QString address_;
};

}  // namespace wb::systemtest
