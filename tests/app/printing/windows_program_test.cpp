// The Windows program qv26wb.exe as the loader and Explorer see it: a GUI
// program, so no console window opens beside it (closing that console would
// end the program without saving), and it carries the airliner icon in both
// sizes as its first icon resource, the one Explorer shows.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <windows.h>

#include "app/printing/app_resources.h"

namespace {

QString programPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(WB_PROGRAM_FROM_TEST));
}

}  // namespace

class WindowsProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void isAWindowsGuiProgram() {
    QFile file(programPath());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(programPath()));
    const QByteArray head = file.read(4096);
    QVERIFY(head.size() >= qsizetype(sizeof(IMAGE_DOS_HEADER)));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head.constData());
    QCOMPARE(dos->e_magic, WORD(IMAGE_DOS_SIGNATURE));
    QVERIFY(dos->e_lfanew > 0 && dos->e_lfanew + qsizetype(sizeof(IMAGE_NT_HEADERS64)) <= head.size());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(head.constData() + dos->e_lfanew);
    QCOMPARE(nt->Signature, DWORD(IMAGE_NT_SIGNATURE));
    QCOMPARE(nt->OptionalHeader.Subsystem, WORD(IMAGE_SUBSYSTEM_WINDOWS_GUI));
  }

  void carriesTheAirlinerIcon_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("32 x 32") << 32;
    QTest::newRow("16 x 16") << 16;
  }

  void carriesTheAirlinerIcon() {
    QFETCH(int, size);
    const HMODULE program =
        ::LoadLibraryExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(programPath()).utf16()),
                         nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY2(program != nullptr, qPrintable(programPath()));
    const auto icon = static_cast<HICON>(
        ::LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ::FreeLibrary(program);
    QVERIFY(icon != nullptr);
    const QImage shown = QImage::fromHICON(icon).convertToFormat(QImage::Format_ARGB32);
    ::DestroyIcon(icon);
    const QImage drawn =
        wb::windowIcon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(size, size));
    QCOMPARE(shown, drawn);
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  WindowsProgramTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "windows_program_test.moc"
