#pragma once
// The superuser reads and writes a file whatever its mode. A child process
// started without the two permission-override capabilities cannot, so a
// test running as root can still show what an unreadable file does.
// Linux only.

#include <QByteArray>
#include <QFile>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace wbtest {

// True when file modes can be made to bind a child: not root, or root with
// CAP_SETPCAP to leave the overrides out of the child's bounding set.
inline bool canDropFileOverrides() {
  if (::geteuid() != 0) return true;
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
    if (line.startsWith("CapEff:")) {
      const qulonglong effective = line.mid(7).trimmed().toULongLong(nullptr, 16);
      return (effective >> CAP_SETPCAP) & 1U;
    }
  }
  return false;
}

// Between fork and exec: capabilities left out of the bounding set are gone
// from the program the superuser then starts.
inline void dropFileOverrides() {
  if (::geteuid() != 0) return;
  ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
  ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

}  // namespace wbtest
