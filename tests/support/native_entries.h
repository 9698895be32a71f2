#pragma once
// Every name in a folder as the system gives it, sorted: Qt's listings
// leave out names that are not valid in the locale's encoding, and the
// stored-figure tests make folders and files with such names. POSIX only.

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <dirent.h>

namespace wbtest {

inline QList<QByteArray> nativeEntries(const QByteArray& folder) {
  QList<QByteArray> names;
  if (DIR* listing = ::opendir(folder.constData())) {
    while (const dirent* entry = ::readdir(listing)) {
      const QByteArray name(entry->d_name);
      if (name != "." && name != "..") names << name;
    }
    ::closedir(listing);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace wbtest
