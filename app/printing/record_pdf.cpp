#include "app/printing/record_pdf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QWidget>

#include "app/printing/load_record.h"
#include "app/printing/printing.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace wb {
namespace {

// The recording that renderWindow replays sizes its text by the device's
// dots per inch: the page is laid out at the screen's 96.
constexpr int kPageDotsPerInch = 96;
// Enough for every record of a minute; past it the save dialog takes over.
constexpr int kMaxSameMinute = 999;

PdfSaveResult failed(const QString& problem) { return {false, QString(), problem}; }

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

enum class Placed { Done, NameTaken, Failed };

// Gives the finished file its name only while that name is free: an
// existing record is never replaced, however it got there.
Placed placeWithoutReplacing(const QString& from, const QString& to) {
#ifdef Q_OS_UNIX
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
#ifdef Q_OS_LINUX
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
    return Placed::Done;
  }
  if (errno == EEXIST) return Placed::NameTaken;
  // Some file systems know no RENAME_NOREPLACE; a hard link fails on an
  // existing name as well.
#endif
  if (::link(source.constData(), target.constData()) == 0) {
    ::unlink(source.constData());
    return Placed::Done;
  }
  return errno == EEXIST ? Placed::NameTaken : Placed::Failed;
#else
  // MoveFileEx without MOVEFILE_REPLACE_EXISTING: an existing name refuses.
  if (QFile::rename(from, to)) return Placed::Done;
  return QFileInfo::exists(to) ? Placed::NameTaken : Placed::Failed;
#endif
}

QString temporaryName(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral(".record-%1.part")
                                   .arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0')));
}

// The whole page through QSaveFile, which syncs it to the disk and gives it
// the name only once every byte is written.
// The page is made in memory and written in one piece: the PDF writer
// does not look at what a write returns, so a disk that fills half-way
// through (a short write, with no error) would pass for a whole file.
PdfSaveResult writeWhole(QWidget& window, const LoadRecord& record, const QString& path) {
  QByteArray bytes;
  QBuffer page(&bytes);
  page.open(QIODevice::WriteOnly);
  if (!writeRecordPdf(window, record, page)) {
    return failed(QStringLiteral("「%1」の記録を作れません。").arg(shown(path)));
  }
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  // Unbuffered, so the count a write returns is what reached the file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return failed(QStringLiteral("「%1」を作成できません（%2）。").arg(shown(path), file.errorString()));
  }
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    const QString why = file.error() != QFileDevice::NoError ? file.errorString()
                                                             : QStringLiteral("ディスクがいっぱいです");
    file.cancelWriting();
    return failed(QStringLiteral("「%1」に書き込めません（%2）。").arg(shown(path), why));
  }
  return {true, path, QString()};
}

bool makeFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  return QDir(info.absolutePath()).mkdir(info.fileName()) && QFileInfo(folder).isDir();
}

}  // namespace

QString recordBaseName(const QDateTime& at, const QString& registration) {
  QString name = at.toString(QStringLiteral("yyyyMMdd-HHmm"));
  const QString trimmed = registration.trimmed();
  if (trimmed.isEmpty()) return name;
  name += u'-';
  for (QChar c : trimmed) {
    const bool forbidden = c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c);
    name += forbidden ? QChar(u'_') : c;
  }
  return name;
}

bool writeRecordPdf(QWidget& window, const LoadRecord& record, QIODevice& device) {
  QPdfWriter writer(&device);
  writer.setResolution(kPageDotsPerInch);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                   QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  writer.setTitle(window.windowTitle().trimmed());
  writer.setCreator(QStringLiteral("qv26wb"));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  // The painter's origin is the corner of the paintable area, not of the sheet.
  const QRect paintRect = writer.pageLayout().paintRectPixels(kPageDotsPerInch);
  renderWindow(window, painter, QRect(QPoint(0, 0), paintRect.size()), kPageDotsPerInch, &record);
  return painter.end();
}

PdfSaveResult saveRecordInFolder(QWidget& window, const LoadRecord& record, const QString& folder,
                                 const QString& baseName) {
  if (!makeFolder(folder)) {
    return failed(QStringLiteral("フォルダー「%1」を作成できません。").arg(shown(folder)));
  }
  const QString temporary = temporaryName(folder);
  const PdfSaveResult written = writeWhole(window, record, temporary);
  if (!written.saved) return written;
  const QDir dir(folder);
  for (int number = 1; number <= kMaxSameMinute; ++number) {
    const QString name =
        baseName + (number == 1 ? QString() : QStringLiteral("-%1").arg(number)) + QStringLiteral(".pdf");
    const QString path = dir.filePath(name);
    switch (placeWithoutReplacing(temporary, path)) {
      case Placed::Done: return {true, path, QString()};
      case Placed::NameTaken: continue;
      case Placed::Failed: break;
    }
    QFile::remove(temporary);
    return failed(QStringLiteral("「%1」を作成できません。").arg(shown(path)));
  }
  QFile::remove(temporary);
  return failed(QStringLiteral("フォルダー「%1」に同じ時刻の記録が多すぎます。").arg(shown(folder)));
}

PdfSaveResult saveRecordAs(QWidget& window, const LoadRecord& record, const QString& path) {
  return writeWhole(window, record, path);
}

}  // namespace wb
