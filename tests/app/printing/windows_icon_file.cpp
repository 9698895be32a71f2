// Not a test: writes the Windows icon file of the window icon, the one the
// resource script app/printing/resources/qv26wb.rc puts into qv26wb.exe. Run it after
// changing either airliner picture:
//   build/tests/app/printing/windows_icon_file app/printing/resources/qv26wb.ico

#include <QApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>

#include "app/printing/app_resources.h"
#include "tests/app/printing/icon_file.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: windows_icon_file FILE.ico\n");
    return 2;
  }
  const QIcon icon = wb::windowIcon();
  const QByteArray bytes = wbtest::iconFileBytes(
      {icon.pixmap(QSize(32, 32)).toImage(), icon.pixmap(QSize(16, 16)).toImage()});
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
