#pragma once
// What a PDF written by the program holds as pictures: a page drawn as
// lines and text has no bitmap as wide as the window.

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace wbtest {

// The widths of the bitmaps placed in a PDF (their dictionaries are not compressed).
inline QList<int> pdfImageWidths(const QByteArray& pdf) {
  QList<int> widths;
  static const QRegularExpression image(QStringLiteral(R"(/Subtype\s*/Image[^>]*?/Width\s+(\d+))"),
                                        QRegularExpression::DotMatchesEverythingOption);
  for (const QRegularExpressionMatch& match : image.globalMatch(QString::fromLatin1(pdf)))
    widths << match.captured(1).toInt();
  return widths;
}

}  // namespace wbtest
