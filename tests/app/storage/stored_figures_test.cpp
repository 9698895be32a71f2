// The stored basic empty figures: the exact bytes written, what each kind
// of stored file shows, and that a save never loses the previous file.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "app/stored_figures.h"
#include "tests/app/storage/storage_testkit.h"

using wbtest::fileBytes;
using wbtest::putBytes;

namespace {

const QByteArray previousBytes("4012\r\n3125\r\n");

QByteArray systemBytes(const QString& text) {
  QStringEncoder encoder(QStringConverter::System);
  return encoder(text);
}

// Megabytes of digits on one line: the reader must not follow them.
QByteArray digitLine(qsizetype size) { return QByteArray(size, '7'); }

// Seeded noise without digits, signs or full stops, so no line of it can
// be a number however the line ends fall.
QByteArray noise(qsizetype size) {
  QRandomGenerator generator(2024);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& byte : bytes) {
    char candidate;
    do {
      candidate = static_cast<char>(generator.bounded(256));
    } while ((candidate >= '0' && candidate <= '9') || candidate == '.' || candidate == '+' ||
             candidate == '-');
    byte = candidate;
  }
  return bytes;
}

// The bytes of the file that a saving process has open in the folder,
// other than the stored file itself: the new file, visible or not yet
// linked into the folder.
QByteArray newFileOf(qint64 pid, const QString& folder) {
#ifdef Q_OS_WIN
  // Windows has no unnamed files: the new one lies in the folder by a name
  // of its own.
  Q_UNUSED(pid);
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name != "qv26kz") return wbtest::fileBytes(folder + '/' + name);
  }
  return QByteArray("<no new file open>");
#else
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  const QDir::Filters everything = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
  for (const QString& fd : QDir(fds).entryList(everything)) {
    char link[4096];
    const ssize_t size = ::readlink(QFile::encodeName(fds + '/' + fd).constData(), link,
                                    sizeof link - 1);
    if (size <= 0) continue;
    const QString target = QFile::decodeName(QByteArray(link, size));
    if (target.startsWith(folder + '/') && target != folder + "/qv26kz") {
      return fileBytes(fds + '/' + fd);
    }
  }
  return QByteArray("<no new file open>");
#endif
}

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

}  // namespace

class StoredFiguresTest : public QObject {
  Q_OBJECT

 private slots:
  void pathIsBesideTheProgram();
  void writesTextsAsShown_data();
  void writesTextsAsShown();
  void readsStoredFile_data();
  void readsStoredFile();
  void readsWhatIsNotAFile_data();
  void readsWhatIsNotAFile();
  void readsUnreadableFile();
  void fileExistsOnlyForOrdinaryFiles_data();
  void fileExistsOnlyForOrdinaryFiles();
  void respectsWriteProtection_data();
  void respectsWriteProtection();
#ifdef Q_OS_UNIX
  // Mode bits, the umask and file size limits: nothing like them on Windows.
  void keepsPermissions_data();
  void keepsPermissions();
  void createsMissingFileForItsOwner();
  void failedWriteKeepsPreviousFile();
#endif
  void killDuringSaveKeepsPreviousFile();
  void cleanup();

 private:
  QTemporaryDir dir_;
  QString path() const { return dir_.filePath(QStringLiteral("qv26kz")); }
};

void StoredFiguresTest::cleanup() {
  // Permissions first, so every row starts from an empty, writable folder.
  wbtest::setMode(dir_.path(), 0700);
  const QFileInfo target(path());
#ifdef Q_OS_WIN
  if (target.isFile()) wbtest::setMode(path(), 0600);  // a read-only file cannot be removed
#endif
  if (target.isDir() && !target.isSymLink()) {
    QDir(path()).removeRecursively();
  } else {
    QFile::remove(path());
  }
  for (const QString& name : entriesOf(dir_.path())) QFile::remove(dir_.filePath(name));
}

void StoredFiguresTest::pathIsBesideTheProgram() {
  QCOMPARE(wb::storedFiguresPath(), QCoreApplication::applicationDirPath() + "/qv26kz");
}

void StoredFiguresTest::writesTextsAsShown_data() {
  QTest::addColumn<QString>("weight");
  QTest::addColumn<QString>("moment");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shownWeight");
  QTest::addColumn<QString>("shownMoment");

  QTest::newRow("3600 and 2900") << "3600" << "2900" << QByteArray("3600\r\n2900\r\n") << "3600"
                                 << "2900";
  QTest::newRow("both empty") << "" << "" << QByteArray("\r\n\r\n") << "" << "";
  QTest::newRow("12.5 shows 12") << "12.5" << "" << QByteArray("12.5\r\n\r\n") << "12" << "";
  QTest::newRow("13.5 shows 14") << "" << "13.5" << QByteArray("\r\n13.5\r\n") << "" << "14";
  QTest::newRow("-50 stays") << "4012" << "-50" << QByteArray("4012\r\n-50\r\n") << "4012"
                             << "-50";
  QTest::newRow("abc written, not shown") << "3600" << "abc" << QByteArray("3600\r\nabc\r\n")
                                          << "3600" << "";
  QTest::newRow("0 written, not shown") << "0" << "2900" << QByteArray("0\r\n2900\r\n") << ""
                                        << "2900";
  QTest::newRow("spaces kept as typed") << " 36" << "29 " << QByteArray(" 36\r\n29 \r\n") << "36"
                                        << "29";
  QTest::newRow("warned-about value kept") << "9999" << "1" << QByteArray("9999\r\n1\r\n")
                                           << "9999" << "1";
  // The locale's encoding (UTF-8 on Linux), not Latin-1 or UTF-16.
  QTest::newRow("full-width digits") << QStringLiteral("３６") << QStringLiteral("é")
                                     << systemBytes(QStringLiteral("３６\r\né\r\n")) << "" << "";
}

void StoredFiguresTest::writesTextsAsShown() {
  QFETCH(QString, weight);
  QFETCH(QString, moment);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shownWeight);
  QFETCH(QString, shownMoment);

  // Over an earlier file, so a save that appends or keeps a tail shows.
  QVERIFY(putBytes(path(), "4012\r\n3125\r\nold third line\r\n"));
  const wb::SaveResult result = wb::writeStoredFigures(path(), weight, moment);
  QVERIFY2(result.saved, qPrintable(result.problem));
  QVERIFY(result.problem.isEmpty());
  QCOMPARE(fileBytes(path()), bytes);
  QCOMPARE(entriesOf(dir_.path()), QStringList{"qv26kz"});

  const wb::StoredFigures shown = wb::readStoredFigures(path());
  QCOMPARE(shown.weightText, shownWeight);
  QCOMPARE(shown.momentText, shownMoment);
}

void StoredFiguresTest::readsStoredFile_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("weight");
  QTest::addColumn<QString>("moment");

  QTest::newRow("two lines") << QByteArray("3600\r\n2900\r\n") << "3600" << "2900";
  QTest::newRow("empty file") << QByteArray() << "" << "";
  QTest::newRow("two empty lines") << QByteArray("\r\n\r\n") << "" << "";
  QTest::newRow("one line") << QByteArray("3600\r\n") << "3600" << "";
  QTest::newRow("one line, no line end") << QByteArray("3600") << "3600" << "";
  QTest::newRow("last line without line end") << QByteArray("3600\r\n2900") << "3600" << "2900";
  QTest::newRow("empty first line") << QByteArray("\r\n2900\r\n") << "" << "2900";
  QTest::newRow("three lines") << QByteArray("3600\r\n2900\r\n1234\r\n") << "3600" << "2900";
  QTest::newRow("CR only") << QByteArray("3600\r2900\r") << "3600" << "2900";
  QTest::newRow("LF only") << QByteArray("3600\n2900\n") << "3600" << "2900";
  QTest::newRow("LF CR is two line ends") << QByteArray("3600\n\r2900\r\n") << "3600" << "";
  QTest::newRow("spaces and tabs around") << QByteArray("  3600 \r\n\t2900\t\r\n") << "3600"
                                          << "2900";
  QTest::newRow("12.5 and 13.5") << QByteArray("12.5\r\n13.5\r\n") << "12" << "14";
  QTest::newRow("-2.5 to even") << QByteArray("-2.5\r\n-3.5\r\n") << "-2" << "-4";
  QTest::newRow("-50 and +50") << QByteArray("-50\r\n+50\r\n") << "-50" << "50";
  QTest::newRow("zeros") << QByteArray("0\r\n-0\r\n") << "" << "";
  QTest::newRow("0.4 and 0.5 round to 0") << QByteArray("0.4\r\n0.5\r\n") << "" << "";
  QTest::newRow("fraction forms") << QByteArray("12.\r\n.6\r\n") << "12" << "1";
  QTest::newRow("abc") << QByteArray("abc\r\nxyz\r\n") << "" << "";
  QTest::newRow("four characters fit") << QByteArray("9999\r\n-999\r\n") << "9999" << "-999";
  QTest::newRow("9999.5 rounds to five digits") << QByteArray("9999.5\r\n-999.4\r\n") << ""
                                                << "-999";
  // The fields take four characters: a longer figure would be cut to another.
  QTest::newRow("16-bit, but too long for the field") << QByteArray("12345\r\n-1000\r\n") << ""
                                                      << "";
  QTest::newRow("long form of a short figure") << QByteArray("3600.0000\r\n+0002900\r\n")
                                               << "3600" << "2900";
  QTest::newRow("99999") << QByteArray("99999\r\n2900\r\n") << "" << "2900";
  QTest::newRow("16-bit range ends") << QByteArray("32767\r\n-32768\r\n") << "" << "";
  QTest::newRow("just beyond 16 bits") << QByteArray("32768\r\n-32769\r\n") << "" << "";
  QTest::newRow("1e3 and 1D3") << QByteArray("1e3\r\n1D3\r\n") << "1000" << "1000";
  QTest::newRow("exponent beyond double") << QByteArray("1e400\r\n-1e400\r\n") << "" << "";
  QTest::newRow("number then letters") << QByteArray("3600abc\r\n2900 lbs\r\n") << "" << "";
  QTest::newRow("spaces inside") << QByteArray("36 00\r\n2 900\r\n") << "" << "";
  QTest::newRow("separators and prefixes") << QByteArray("3,600\r\n&H10\r\n") << "" << "";
  QTest::newRow("sign alone, point alone") << QByteArray("-\r\n.\r\n") << "" << "";
  QTest::newRow("exponent without digits") << QByteArray("1e\r\n2E+\r\n") << "" << "";
  QTest::newRow("NUL inside") << QByteArray("36\0" "00\r\n2900\r\n", 12) << "" << "2900";
  QTest::newRow("invalid in the locale's encoding") << QByteArray("\xff\xfe\r\n2900\r\n") << ""
                                                    << "2900";
  QTest::newRow("full-width digits") << systemBytes(QStringLiteral("３６００\r\n")) << "" << "";

  const int limit = wb::storedFiguresReadLimit;
  QTest::newRow("megabytes of digits on one line") << digitLine(8 << 20) << "" << "";
  QTest::newRow("second line cut off by the read limit")
      << QByteArray("3600\r\n") + digitLine(8 << 20) + "\r\n" << "3600" << "";
  QTest::newRow("first two lines, then megabytes")
      << QByteArray("3600\r\n2900\r\n") + digitLine(8 << 20) << "3600" << "2900";
  QTest::newRow("first line ends exactly at the limit")
      << QByteArray(limit - 6, ' ') + "3600\r\n" + "2900\r\n" << "3600" << "";
  QTest::newRow("file exactly at the limit")
      << QByteArray(limit - 12, ' ') + "3600\r\n2900\r\n" << "3600" << "2900";
  QTest::newRow("file exactly at the limit, no line end")
      << QByteArray("3600\r\n") + QByteArray(limit - 10, ' ') + "2900" << "3600" << "2900";
  QTest::newRow("one byte beyond the limit, no line end")
      << QByteArray("3600\r\n") + QByteArray(limit - 9, ' ') + "2900" << "3600" << "";
  QTest::newRow("random bytes") << noise(1 << 20) << "" << "";
}

void StoredFiguresTest::readsStoredFile() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, weight);
  QFETCH(QString, moment);

  QVERIFY(putBytes(path(), bytes));
  QElapsedTimer timer;
  timer.start();
  const wb::StoredFigures shown = wb::readStoredFigures(path());
  QVERIFY2(timer.elapsed() < 250, qPrintable(QString::number(timer.elapsed()) + " ms"));
  QCOMPARE(shown.weightText, weight);
  QCOMPARE(shown.momentText, moment);
  QCOMPARE(fileBytes(path()), bytes);  // reading never changes the file
}

void StoredFiguresTest::readsWhatIsNotAFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("missing") << "missing";
  QTest::newRow("folder named qv26kz") << "folder";
#ifdef Q_OS_UNIX
  QTest::newRow("FIFO named qv26kz") << "fifo";
  QTest::newRow("link to nowhere") << "dangling";
  QTest::newRow("link to an endless device") << "device";
#endif
}

void StoredFiguresTest::readsWhatIsNotAFile() {
  QFETCH(QString, kind);
  const QByteArray native = QFile::encodeName(path());
  if (kind == "folder") {
    QVERIFY(QDir().mkdir(path()));
    QVERIFY(putBytes(path() + "/qv26kz", "3600\r\n2900\r\n"));
  } else if (kind == "fifo") {
#ifdef Q_OS_UNIX
    QCOMPARE(::mkfifo(native.constData(), 0600), 0);  // opening it would block start-up
#endif
  } else if (kind == "dangling") {
    QVERIFY(QFile::link(dir_.filePath("gone"), path()));
  } else if (kind == "device") {
    QVERIFY(QFile::link("/dev/zero", path()));
  }
  QElapsedTimer timer;
  timer.start();
  const wb::StoredFigures shown = wb::readStoredFigures(path());
  QVERIFY(timer.elapsed() < 250);
  QCOMPARE(shown.weightText, QString());
  QCOMPARE(shown.momentText, QString());
}

void StoredFiguresTest::readsUnreadableFile() {
  QVERIFY(putBytes(path(), "3600\r\n2900\r\n"));
#ifdef Q_OS_WIN
  // Held open by another program that shares it with nobody.
  const HANDLE held = ::CreateFileW(reinterpret_cast<const wchar_t*>(path().utf16()), GENERIC_READ,
                                    0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  QVERIFY(held != INVALID_HANDLE_VALUE);
  const auto release = qScopeGuard([held] { ::CloseHandle(held); });
#else
  if (wbtest::runningAsRoot()) {
    QSKIP("The superuser reads a file of mode 000; the FIFO row covers a file that cannot be "
          "read");
  }
  QVERIFY(wbtest::setMode(path(), 0));
#endif
  QVERIFY(wb::fileExists(path()));
  const wb::StoredFigures shown = wb::readStoredFigures(path());
  QCOMPARE(shown.weightText, QString());
  QCOMPARE(shown.momentText, QString());
}

void StoredFiguresTest::fileExistsOnlyForOrdinaryFiles_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("exists");
  QTest::newRow("ordinary file") << "file" << true;
  QTest::newRow("empty file") << "empty" << true;
  QTest::newRow("missing") << "missing" << false;
  QTest::newRow("folder") << "folder" << false;
#ifdef Q_OS_UNIX
  // On Windows QFile::link makes a shortcut, an ordinary file.
  QTest::newRow("link to a file") << "link" << true;
  QTest::newRow("FIFO") << "fifo" << false;
  QTest::newRow("link to nowhere") << "dangling" << false;
#endif
}

void StoredFiguresTest::fileExistsOnlyForOrdinaryFiles() {
  QFETCH(QString, kind);
  QFETCH(bool, exists);
  if (kind == "file") QVERIFY(putBytes(path(), "3600\r\n2900\r\n"));
  if (kind == "empty") QVERIFY(putBytes(path(), {}));
  if (kind == "link") {
    QVERIFY(putBytes(dir_.filePath("elsewhere"), "3600\r\n2900\r\n"));
    QVERIFY(QFile::link(dir_.filePath("elsewhere"), path()));
  }
  if (kind == "folder") QVERIFY(QDir().mkdir(path()));
#ifdef Q_OS_UNIX
  if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
#endif
  if (kind == "dangling") QVERIFY(QFile::link(dir_.filePath("gone"), path()));
  QCOMPARE(wb::fileExists(path()), exists);
}

void StoredFiguresTest::respectsWriteProtection_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("previousFile");
  QTest::addColumn<QString>("named");  // what the problem must point at
  // On Windows: the read-only attribute.
  QTest::newRow("file 0444") << "file" << true << "qv26kz";
  QTest::newRow("a folder named qv26kz") << "isFolder" << false << "qv26kz";
#ifdef Q_OS_UNIX
  // A read-only folder on Windows still takes new files.
  QTest::newRow("folder 0555") << "folder" << true << "";
  QTest::newRow("folder 0555, no file yet") << "folder" << false << "";
  QTest::newRow("file 0444 in folder 0555") << "both" << true << "qv26kz";
  QTest::newRow("link to a file 0444") << "link" << false << "target";
#endif
}

void StoredFiguresTest::respectsWriteProtection() {
  QFETCH(QString, kind);
  QFETCH(bool, previousFile);
  QFETCH(QString, named);

  if (previousFile) QVERIFY(putBytes(path(), previousBytes));
  if (kind == "file" || kind == "both") QVERIFY(wbtest::setMode(path(), 0444));
  if (kind == "isFolder") QVERIFY(QDir().mkdir(path()));
  if (kind == "link") {
    QVERIFY(putBytes(dir_.filePath("target"), previousBytes));
    QVERIFY(wbtest::setMode(dir_.filePath("target"), 0444));
    QVERIFY(QFile::link(dir_.filePath("target"), path()));
  }
  const QStringList entriesBefore = entriesOf(dir_.path());
  const mode_t modeBefore = wbtest::modeOf(path());
  if (kind == "folder" || kind == "both") QVERIFY(wbtest::setMode(dir_.path(), 0555));

  const wb::SaveResult result = wb::writeStoredFigures(path(), "3600", "2900");
  QVERIFY(!result.saved);
  QVERIFY(!result.problem.isEmpty());
  const QString pointedAt = named.isEmpty() ? QDir::toNativeSeparators(dir_.path()) : named;
  QVERIFY2(result.problem.contains(pointedAt), qPrintable(result.problem));
  wbtest::setMode(dir_.path(), 0700);

  QCOMPARE(entriesOf(dir_.path()), entriesBefore);  // nothing created beside it
  if (kind == "isFolder") QVERIFY(QFileInfo(path()).isDir());
  if (previousFile || kind == "link") {
    QCOMPARE(fileBytes(path()), previousBytes);
    QCOMPARE(wbtest::modeOf(path()), modeBefore);
  }
}

#ifdef Q_OS_UNIX
void StoredFiguresTest::keepsPermissions_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("0600") << 0600;
  QTest::newRow("0640") << 0640;
  QTest::newRow("0664") << 0664;
  QTest::newRow("0200, write only") << 0200;
}

void StoredFiguresTest::keepsPermissions() {
  QFETCH(int, mode);
  QVERIFY(putBytes(path(), previousBytes));
  QVERIFY(wbtest::setMode(path(), mode_t(mode)));
  const wb::SaveResult result = wb::writeStoredFigures(path(), "3600", "2900");
  QVERIFY2(result.saved, qPrintable(result.problem));
  QCOMPARE(int(wbtest::modeOf(path())), mode);
  wbtest::setMode(path(), 0600);
  QCOMPARE(fileBytes(path()), QByteArray("3600\r\n2900\r\n"));
}

void StoredFiguresTest::createsMissingFileForItsOwner() {
  const mode_t mask = ::umask(022);
  const wb::SaveResult result = wb::writeStoredFigures(path(), "3600", "2900");
  ::umask(mask);
  QVERIFY2(result.saved, qPrintable(result.problem));
  QCOMPARE(fileBytes(path()), QByteArray("3600\r\n2900\r\n"));
  // Like any file the user makes: readable by others, not just a private temporary.
  QCOMPARE(int(wbtest::modeOf(path())), 0644);
}

// A write that fails half-way (here: a file size limit, as a full disk would)
// must leave the previous file whole.
void StoredFiguresTest::failedWriteKeepsPreviousFile() {
  QVERIFY(putBytes(path(), previousBytes));
  QProcess child;
  wbtest::startChild(child, {"--save", path(), "3600", "2900", "--size-limit", "5"});
  QVERIFY(child.waitForFinished(20000));
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  const QByteArray report = child.readAllStandardOutput();
  QVERIFY2(report.startsWith("failed"), report.constData());
  QCOMPARE(child.exitCode(), 1);
  QCOMPARE(fileBytes(path()), previousBytes);
  QCOMPARE(entriesOf(dir_.path()), QStringList{"qv26kz"});
}
#endif

// Killed between writing the new bytes and replacing the old file: the old
// file is still there, whole.
void StoredFiguresTest::killDuringSaveKeepsPreviousFile() {
  QVERIFY(putBytes(path(), previousBytes));
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QV26WB_TEST_SLOW_SAVE_MS", "20000");
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {"--save", path(), "3600", "2900"});
  QVERIFY(child.waitForStarted());

  child.setReadChannel(QProcess::StandardError);
  const QByteArray announced = wbtest::awaitLine(child, 15000);
  QVERIFY2(announced.startsWith("qv26wb: test pause before replacing"), announced.constData());
#ifdef Q_OS_WIN
  // The saver shares its new file with nobody: it is read once the saver is gone.
  child.kill();
  QVERIFY(child.waitForFinished(10000));
  QCOMPARE(newFileOf(child.processId(), dir_.path()), QByteArray("3600\r\n2900\r\n"));
#else
  QCOMPARE(newFileOf(child.processId(), dir_.path()), QByteArray("3600\r\n2900\r\n"));
  child.kill();
  QVERIFY(child.waitForFinished(10000));
#endif
  QCOMPARE(child.exitStatus(), QProcess::CrashExit);
  QCOMPARE(fileBytes(path()), previousBytes);

  // The next save goes through all the same.
  const wb::SaveResult result = wb::writeStoredFigures(path(), "3700", "3000");
  QVERIFY2(result.saved, qPrintable(result.problem));
  QCOMPARE(fileBytes(path()), QByteArray("3700\r\n3000\r\n"));
}

namespace {

// The child role: one save, reported on stdout. "--size-limit N" caps the
// size of any file the child writes, so the write fails as on a full disk.
int saveChild(const QStringList& arguments) {
#ifdef Q_OS_UNIX
  if (arguments.size() >= 7 && arguments[5] == "--size-limit") {
    std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    const rlim_t limit = arguments[6].toULongLong();
    const rlimit cap{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) return 3;
  }
#endif
  const wb::SaveResult result = wb::writeStoredFigures(arguments[2], arguments[3], arguments[4]);
  std::printf("%s %s\n", result.saved ? "saved" : "failed", qPrintable(result.problem));
  return result.saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() >= 5 && arguments[1] == "--save") return saveChild(arguments);
  StoredFiguresTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "stored_figures_test.moc"
