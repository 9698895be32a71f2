#include "app/stored_figures.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace wb {

QString storedFiguresPath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/qv26kz");
}

bool fileExists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

StoredFigures readStoredFigures(const QString&) { return {}; }

SaveResult writeStoredFigures(const QString&, const QString&, const QString&) {
  return {false, QStringLiteral("Saving is not available yet.")};
}

}  // namespace wb
