// Fuzzes the reader of the stored basic empty figures with any file
// content. Whatever the bytes, each figure comes back empty or as a plain
// whole number that fits its four-character field and 16 bits, and the
// figures read, written back and read again come back the same.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "app/storage/stored_figures.h"
#include "tests/support/worked_example.h"
#include "fuzz/fuzz_check.h"

namespace {

// "-50", "3600", "12": no sign but minus, no leading zero, no zero at all.
bool isShownFigure(const QString& text) {
  if (text.isEmpty()) return true;
  if (text.size() > 4) return false;
  const qsizetype start = text.startsWith(u'-') ? 1 : 0;
  if (start == text.size() || text[start] == u'0') return false;
  for (qsizetype i = start; i < text.size(); ++i) {
    if (!text[i].isDigit() || text[i].unicode() > '9') return false;
  }
  bool fits = false;
  const int value = text.toInt(&fits);
  return fits && value >= -32768 && value <= 32767;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One folder for the whole run (TMPDIR decides where), emptied at exit.
const QTemporaryDir& workDir() {
  static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/wb-fuzz-stored-XXXXXX"));
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WB_FUZZ_CHECK(workDir().isValid(), "no temporary folder");
  const QString input = workDir().filePath(QStringLiteral("input"));
  {
    QFile file(input);
    WB_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    const auto length = static_cast<qint64>(size);
    WB_FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), length) == length, "short write");
  }
  const wb::StoredFigures read = wb::readStoredFigures(input, wbtest::kBasicFieldLength);
  WB_FUZZ_CHECK(isShownFigure(read.weightText), "weight \"%s\"", qPrintable(read.weightText));
  WB_FUZZ_CHECK(isShownFigure(read.momentText), "moment \"%s\"", qPrintable(read.momentText));

  // What the close writes back from the fields, and the next start reads.
  const QString saved = workDir().filePath(QStringLiteral("qv26kz"));
  const wb::SaveResult result = wb::writeStoredFigures(saved, read.weightText, read.momentText);
  WB_FUZZ_CHECK(result.saved, "save failed: %s", qPrintable(result.problem));
  const QByteArray expected = read.weightText.toLatin1() + "\r\n" + read.momentText.toLatin1() + "\r\n";
  WB_FUZZ_CHECK(readAll(saved) == expected, "saved bytes \"%s\"", readAll(saved).toPercentEncoding().constData());
  const wb::StoredFigures again = wb::readStoredFigures(saved, wbtest::kBasicFieldLength);
  // What the program writes itself is never taken for a file to keep.
  WB_FUZZ_CHECK(!again.keepUntilTyped(), "the saved file reads as one to keep");
  WB_FUZZ_CHECK(again.weightText == read.weightText && again.momentText == read.momentText,
                "\"%s\" \"%s\" read back as \"%s\" \"%s\"", qPrintable(read.weightText),
                qPrintable(read.momentText), qPrintable(again.weightText), qPrintable(again.momentText));
  return 0;
}
