// The program's folder shared and moved, on the real program: two users of
// one group get one window between them; a first save made as root leaves
// the file to the folder's owner; a folder renamed or moved while the
// window is open still gets the figures; a folder path near PATH_MAX
// works; a broken standard error does not end the start; what an earlier
// version left (its lock file) is removed only when it is that; and a
// refused second start says so within a second.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <tuple>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/system/program_run.h"

namespace wb::systemtest {

namespace {

const QByteArray kStored("3600\r\n2900\r\n");
const QByteArray kNotSaved("qv26wb:");  // how a failed save or a missing lock is told on stderr

// Users and a group made for one test and removed with it (as root only).
class ThrowAwayUsers {
 public:
  ~ThrowAwayUsers() {
    for (const QString& user : users_) QProcess::execute(QStringLiteral("userdel"), {user});
    if (!group_.isEmpty()) QProcess::execute(QStringLiteral("groupdel"), {group_});
  }
  // A group of the given name; "" when it could not be made.
  bool makeGroup(const QString& name, QString* problem) {
    if (QProcess::execute(QStringLiteral("groupadd"), {name}) != 0) {
      *problem = QStringLiteral("groupadd %1 failed").arg(name);
      return false;
    }
    group_ = name;
    return true;
  }
  // A user without a home, in the group made before as his only group.
  bool makeUser(const QString& name, QString* problem) {
    const QStringList arguments{QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-g"),
                                group_, QStringLiteral("-s"), QStringLiteral("/usr/sbin/nologin"), name};
    if (QProcess::execute(QStringLiteral("useradd"), arguments) != 0) {
      *problem = QStringLiteral("useradd %1 failed").arg(name);
      return false;
    }
    users_ << name;
    return true;
  }
  static uid_t uidOf(const QString& user) {
    const passwd* entry = ::getpwnam(QFile::encodeName(user).constData());
    return entry ? entry->pw_uid : uid_t(-1);
  }
  gid_t gid() const {
    const group* entry = ::getgrnam(QFile::encodeName(group_).constData());
    return entry ? entry->gr_gid : gid_t(-1);
  }

 private:
  QString group_;
  QStringList users_;
};

QString throwAwayName(const char* role) {
  return QStringLiteral("qv26t%1%2").arg(::getpid()).arg(QLatin1String(role));
}

bool chownPath(const QString& path, uid_t user, gid_t group) {
  return ::chown(QFile::encodeName(path).constData(), user, group) == 0;
}

// Runs the program as that user with umask 077, a home and a private
// runtime folder of his own inside the sandbox.
void runAs(ProgramRun& program, const Sandbox& sandbox, uid_t user, gid_t group, const QString& role) {
  const QString home = sandbox.root() + QStringLiteral("/home-") + role;
  const QString runtime = sandbox.root() + QStringLiteral("/runtime-") + role;
  for (const QString& folder : {home, runtime}) {
    QDir().mkpath(folder);
    chownPath(folder, user, group);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  program.setEnvironment(QStringLiteral("HOME"), home);
  program.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  program.setChildModifier([user, group] {
    if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0) ::_exit(3);
    ::umask(077);
  });
}

struct FileOwner {
  uid_t user = uid_t(-1);
  gid_t group = gid_t(-1);
};

FileOwner ownerOf(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
  return {status.st_uid, status.st_gid};
}

}  // namespace

class SharedFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void usersOfOneGroupGetOneWindow();
  void firstSaveAsRootLeavesTheFileToTheFolderOwner();
  void folderMovedWhileRunningKeepsFigures_data();
  void folderMovedWhileRunningKeepsFigures();
  void folderNearPathMaxKeepsFigures();
  void brokenStandardErrorStillStarts();
  void oldLockFileRemovedOnlyWhenEmpty_data();
  void oldLockFileRemovedOnlyWhenEmpty();
  void secondStartRefusedWithinASecond();

 private:
  // Starts, types into txt(0) over its selected text, and closes with the
  // close request; true when the program ended cleanly without a box.
  void typeWeightAndClose(ProgramRun& program, const QString& weight);
  XDisplay display_;
};

void SharedFolderTest::initTestCase() {
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(!xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
  QVERIFY2(warmUpProgram(display_, &problem), qPrintable(problem));
}

void SharedFolderTest::typeWeightAndClose(ProgramRun& program, const QString& weight) {
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription() + ' ' + QString::fromLocal8Bit(program.standardError())));
  QString problem;
  QVERIFY2(display_.typeInto(*window, {weight}, &problem), qPrintable(problem));
  QVERIFY(display_.sendCloseRequest(*window));
  QVERIFY2(program.waitForExit(), "the program did not end");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  const QByteArray said = program.standardError();
  QVERIFY2(!said.contains(kNotSaved), said.constData());
}

// A folder 2775 of a group, qv26kz 0664, two of its users with umask 077
// and runtime folders of their own: while one has the window open the
// other is refused; after it, each one's saves go on.
void SharedFolderTest::usersOfOneGroupGetOneWindow() {
  if (::geteuid() != 0) {
    QSKIP("needs the superuser to make two throw-away users of one group (useradd, groupadd)");
  }
  ThrowAwayUsers users;
  QString problem;
  const QString first = throwAwayName("a");
  const QString second = throwAwayName("b");
  QVERIFY2(users.makeGroup(throwAwayName("g"), &problem), qPrintable(problem));
  QVERIFY2(users.makeUser(first, &problem), qPrintable(problem));
  QVERIFY2(users.makeUser(second, &problem), qPrintable(problem));
  const gid_t group = users.gid();

  Sandbox sandbox;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(QFile::setPermissions(sandbox.root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup |
                                                    QFile::ReadOther | QFile::ExeOther));
  QVERIFY(chownPath(sandbox.programFolder(), ::getuid(), group));
  QCOMPARE(::chmod(QFile::encodeName(sandbox.programFolder()).constData(), 02775), 0);
  QVERIFY(sandbox.putStored(kStored));
  QVERIFY(chownPath(sandbox.storedPath(), ThrowAwayUsers::uidOf(first), group));
  QCOMPARE(::chmod(QFile::encodeName(sandbox.storedPath()).constData(), 0664), 0);

  {
    ProgramRun holder(display_, sandbox);
    runAs(holder, sandbox, ThrowAwayUsers::uidOf(first), group, "a");
    holder.start();
    QVERIFY2(holder.waitForMainWindow(), qPrintable(holder.exitDescription()));

    ProgramRun refused(display_, sandbox);
    runAs(refused, sandbox, ThrowAwayUsers::uidOf(second), group, "b");
    refused.start();
    const std::optional<XWindow> box = refused.waitForBox();
    QVERIFY2(box, qPrintable(QStringLiteral("the other user's start showed no box: ") + refused.exitDescription()));
    QVERIFY(!refused.mainWindow());
    QVERIFY(refused.dismiss(*box));
    QVERIFY(refused.waitForExit());
    QVERIFY2(refused.exitedNormally(), qPrintable(refused.exitDescription()));
    QCOMPARE(sandbox.stored(), kStored);
    typeWeightAndClose(holder, QStringLiteral("3700"));
  }
  QCOMPARE(sandbox.stored(), QByteArray("3700\r\n2900\r\n"));
  // Each in turn: the file stays the group's and writable by it.
  for (const auto& [user, role, weight] : {std::tuple{second, "b", "3800"}, std::tuple{first, "a", "3900"}}) {
    ProgramRun program(display_, sandbox);
    runAs(program, sandbox, ThrowAwayUsers::uidOf(user), group, QString::fromLatin1(role));
    program.start();
    typeWeightAndClose(program, QString::fromLatin1(weight));
    QCOMPARE(sandbox.stored(), QByteArray(weight) + "\r\n2900\r\n");
    QCOMPARE(ownerOf(sandbox.storedPath()).group, group);
  }
  QVERIFY(!QFileInfo::exists(sandbox.storedPath() + QStringLiteral(".lock")));
}

// sudo in a user's folder with no qv26kz yet: the file the close makes is
// the folder owner's, and his own saves go on after it.
void SharedFolderTest::firstSaveAsRootLeavesTheFileToTheFolderOwner() {
  if (::geteuid() != 0) QSKIP("needs the superuser to make a throw-away user (useradd) and run as root");
  ThrowAwayUsers users;
  QString problem;
  const QString owner = throwAwayName("o");
  QVERIFY2(users.makeGroup(throwAwayName("h"), &problem), qPrintable(problem));
  QVERIFY2(users.makeUser(owner, &problem), qPrintable(problem));
  const uid_t user = ThrowAwayUsers::uidOf(owner);
  const gid_t group = users.gid();
  Sandbox sandbox;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(QFile::setPermissions(sandbox.root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadOther | QFile::ExeOther));
  QVERIFY(chownPath(sandbox.programFolder(), user, group));
  {
    ProgramRun root(display_, sandbox);
    root.setChildModifier([] { ::umask(077); });
    root.start();
    typeWeightAndClose(root, QStringLiteral("3600"));
  }
  QCOMPARE(sandbox.stored(), QByteArray("3600\r\n\r\n"));
  QCOMPARE(ownerOf(sandbox.storedPath()).user, user);
  QCOMPARE(ownerOf(sandbox.storedPath()).group, group);
  ProgramRun own(display_, sandbox);
  runAs(own, sandbox, user, group, "o");
  own.start();
  typeWeightAndClose(own, QStringLiteral("3700"));
  QCOMPARE(sandbox.stored(), QByteArray("3700\r\n\r\n"));
}

// Renamed, or moved into another folder, while the window is open: the
// close saves into the folder the program runs from, under its new name.
void SharedFolderTest::folderMovedWhileRunningKeepsFigures_data() {
  QTest::addColumn<QString>("newPlace");  // inside the sandbox
  QTest::newRow("renamed") << QStringLiteral("renamed");
  QTest::newRow("moved into another folder") << QStringLiteral("elsewhere/moved");
}

void SharedFolderTest::folderMovedWhileRunningKeepsFigures() {
  QFETCH(QString, newPlace);
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kStored));
  const QString moved = sandbox.root() + '/' + newPlace;
  QVERIFY(QDir().mkpath(QFileInfo(moved).path()));
  ProgramRun program(display_, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QVERIFY(QDir().rename(sandbox.programFolder(), moved));
  QVERIFY2(display_.typeInto(*window, {QStringLiteral("3700")}, &problem), qPrintable(problem));
  QVERIFY(display_.sendCloseRequest(*window));
  QVERIFY2(program.waitForExit(), "the program did not end");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  QCOMPARE(fileBytes(moved + QStringLiteral("/qv26kz")), QByteArray("3700\r\n2900\r\n"));
  QVERIFY(!QFileInfo::exists(sandbox.programFolder()));
  QCOMPARE(QDir(moved).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           (QStringList{"qv26kz", "qv26wb"}));
}

// A program folder whose path is 4085 bytes long: the names of a save's
// new file beside qv26kz would pass PATH_MAX, the calls relative to the
// held folder do not.
void SharedFolderTest::folderNearPathMaxKeepsFigures() {
  QTemporaryDir base;
  QVERIFY(base.isValid());
  QString folder = base.path();
  while (folder.size() < 4085) {
    const int room = int(4085 - folder.size() - 1);
    folder += '/' + QString(std::clamp(room, 1, 200), u'd');
  }
  QCOMPARE(QFile::encodeName(folder).size(), qsizetype(4085));
  Sandbox sandbox(folder);
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kStored));
  ProgramRun program(display_, sandbox);
  program.start();
  typeWeightAndClose(program, QStringLiteral("3700"));
  QCOMPARE(sandbox.stored(), QByteArray("3700\r\n2900\r\n"));
  const QByteArray shown = figuresShownAtStart(display_, sandbox, &problem);
  QVERIFY2(!shown.isEmpty(), qPrintable(problem));
  QCOMPARE(shown, QByteArray("3700\r\n2900\r\n"));
}

// Standard error a pipe whose reader has gone, and no runtime folder (so
// Qt has a warning to write at once): the window shows, the figures are saved.
void SharedFolderTest::brokenStandardErrorStillStarts() {
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kStored));
  ProgramRun program(display_, sandbox);
  program.unsetEnvironment(QStringLiteral("XDG_RUNTIME_DIR"));
  program.setChildModifier([] {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(3);
    ::close(ends[0]);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
  });
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QVERIFY2(display_.typeInto(*window, {QStringLiteral("3700")}, &problem), qPrintable(problem));
  program.sendSignal(SIGTERM);
  QVERIFY2(program.waitForExit(), "the program did not end");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(sandbox.stored(), QByteArray("3700\r\n2900\r\n"));
}

// An earlier version's lock file: removed at start when it is still what
// that version made (an empty ordinary file), left alone otherwise.
void SharedFolderTest::oldLockFileRemovedOnlyWhenEmpty_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("removed");
  QTest::newRow("empty file") << "empty" << true;
  QTest::newRow("a file with bytes") << "bytes" << false;
  QTest::newRow("a link to an empty file") << "link" << false;
  QTest::newRow("a folder") << "folder" << false;
}

void SharedFolderTest::oldLockFileRemovedOnlyWhenEmpty() {
  QFETCH(QString, kind);
  QFETCH(bool, removed);
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kStored));
  const QString lock = sandbox.storedPath() + QStringLiteral(".lock");
  const QString target = sandbox.root() + QStringLiteral("/target");
  if (kind == "empty") QVERIFY(putFileBytes(lock, {}));
  if (kind == "bytes") QVERIFY(putFileBytes(lock, "4242\n"));
  if (kind == "link") QVERIFY(putFileBytes(target, {}) && QFile::link(target, lock));
  if (kind == "folder") QVERIFY(QDir().mkdir(lock));
  ProgramRun program(display_, sandbox);
  program.start();
  QVERIFY2(program.waitForMainWindow(), qPrintable(program.exitDescription()));
  QCOMPARE(!QFileInfo(lock).exists() && !QFileInfo(lock).isSymLink(), removed);
  if (kind == "bytes") QCOMPARE(fileBytes(lock), QByteArray("4242\n"));
  if (kind == "link") QVERIFY(QFileInfo::exists(target));
  program.sendSignal(SIGTERM);
  QVERIFY(program.waitForExit());
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(sandbox.stored(), kStored);
}

// From the second start's exec to its box on the screen.
void SharedFolderTest::secondStartRefusedWithinASecond() {
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  ProgramRun first(display_, sandbox);
  first.start();
  QVERIFY2(first.waitForMainWindow(), qPrintable(first.exitDescription()));
  for (int round = 0; round < 3; ++round) {
    ProgramRun second(display_, sandbox);
    QElapsedTimer timer;
    timer.start();
    second.start();
    const std::optional<XWindow> box = second.waitForBox(5000);
    const qint64 ms = timer.elapsed();
    QVERIFY2(box, qPrintable(second.exitDescription()));
    qInfo("refused start %d: its box after %lld ms", round, ms);
    QVERIFY2(ms < 1000, qPrintable(QStringLiteral("the box came after %1 ms").arg(ms)));
    QVERIFY(second.dismiss(*box));
    QVERIFY(second.waitForExit());
  }
  first.sendSignal(SIGTERM);
  QVERIFY(first.waitForExit());
}

}  // namespace wb::systemtest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::systemtest::SharedFolderTest)
#include "shared_folder_test.moc"
