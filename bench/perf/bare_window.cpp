// The yardstick for start-up and memory: a bare Qt Widgets window holding
// one line edit, started the way qv26wb starts. It takes the size of
// qv26wb's client area, since the window's backing store (4 bytes a pixel,
// 1.6 MB at that size) would otherwise count against qv26wb alone.

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "app/window/sheet_layout.h"
#include "chart/twips.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.setFixedSize(wb::twipsRect(0, 0, wb::kClientWidthTwips, wb::kClientHeightTwips).size());
  auto* edit = new QLineEdit(&window);
  edit->setGeometry(10, 10, 120, 20);
  window.show();
  return app.exec();
}
