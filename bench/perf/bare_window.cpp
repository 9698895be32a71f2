// The yardstick for start-up and memory: a bare Qt Widgets window holding
// one line edit, started the way qv26wb starts.

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  auto* edit = new QLineEdit(&window);
  edit->setGeometry(10, 10, 120, 20);
  window.resize(320, 80);
  window.show();
  return app.exec();
}
