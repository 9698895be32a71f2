// Shows the window with the sheet's worked example typed in and saves a
// picture of it: window_preview OUT.png [ZOOM.png X Y W H], the second
// picture a part of the first, four times enlarged. Run it on a real X
// server (Xvfb) to see the window as the user does.

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "app/window/main_window.h"
#include "app/window/sheet_field.h"
#include "app/window/start_up.h"
#include "tests/support/worked_example.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) {
    qWarning("usage: window_preview OUT.png");
    return 2;
  }
  wb::setUpApplicationFont();
  QTemporaryDir dir;
  wb::MainWindow window(dir.filePath("qv26kz"));
  window.loadSheet();
  window.showCentred();
  window.activateWindow();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;

  for (const auto& [field, keys] : wbtest::kWorkedExample) {
    QTest::mouseClick(window.txt(field), Qt::LeftButton);
    QTest::keyClicks(window.txt(field), keys);
  }
  QTest::mouseClick(window.txt(16), Qt::LeftButton);  // a result field, selected
  QTest::qWait(200);
  const QPixmap picture = window.grab();
  bool saved = picture.save(QString::fromLocal8Bit(argv[1]));
  if (argc >= 7) {
    const QRect part(atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]));
    saved = saved && picture.copy(part).scaled(part.size() * 4).save(QString::fromLocal8Bit(argv[2]));
  }
  return saved ? 0 : 1;
}
