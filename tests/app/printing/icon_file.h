#pragma once
// The Windows icon file (.ico) of the window icon: both pictures as 16-colour
// bitmaps with a transparency mask, the form every Windows version reads.
// windows_icon_file writes app/printing/resources/qv26wb.ico with it, and the icon
// test checks the committed file against the pictures it came from.

#include <QByteArray>
#include <QDataStream>
#include <QImage>
#include <QIODevice>
#include <QList>
#include <QVector>

#include <optional>

namespace wbtest {

// The opaque colours of the pictures, black first (a transparent pixel's
// colour bits are zero, so black needs no entry of its own), at most 16.
inline std::optional<QVector<QRgb>> sixteenColourPalette(const QList<QImage>& pictures) {
  QVector<QRgb> palette{qRgb(0, 0, 0)};
  for (const QImage& picture : pictures) {
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (qAlpha(pixel) != 255) continue;
        if (!palette.contains(pixel | 0xFF000000)) palette.append(pixel | 0xFF000000);
      }
  }
  if (palette.size() > 16) return std::nullopt;
  while (palette.size() < 16) palette.append(qRgb(0, 0, 0));
  return palette;
}

// One picture as a BITMAPINFOHEADER, the palette, the colour rows and the
// mask rows, both bottom-up with rows padded to four bytes.
inline QByteArray iconBitmap(const QImage& picture, const QVector<QRgb>& palette) {
  const int w = picture.width();
  const int h = picture.height();
  const int colourRow = ((w * 4 + 31) / 32) * 4;
  const int maskRow = ((w + 31) / 32) * 4;
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(4) << quint32(0)
      << quint32((colourRow + maskRow) * h) << qint32(0) << qint32(0) << quint32(16)
      << quint32(0);
  for (const QRgb colour : palette) {
    out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(colourRow, '\0');
    for (int x = 0; x < w; ++x) {
      const QRgb pixel = picture.pixel(x, y);
      const int index = qAlpha(pixel) == 255 ? int(palette.indexOf(pixel | 0xFF000000)) : 0;
      row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
    }
    out.writeRawData(row.constData(), row.size());
  }
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(maskRow, '\0');
    for (int x = 0; x < w; ++x) {
      if (qAlpha(picture.pixel(x, y)) != 255) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    }
    out.writeRawData(row.constData(), row.size());
  }
  return bytes;
}

// The whole file: the icon directory, then each picture; empty when the
// pictures hold more than 16 colours.
inline QByteArray iconFileBytes(const QList<QImage>& pictures) {
  QList<QImage> argb;
  for (const QImage& picture : pictures) argb.append(picture.convertToFormat(QImage::Format_ARGB32));
  const std::optional<QVector<QRgb>> palette = sixteenColourPalette(argb);
  if (!palette) return {};
  QList<QByteArray> bitmaps;
  for (const QImage& picture : argb) bitmaps.append(iconBitmap(picture, *palette));

  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << quint16(0) << quint16(1) << quint16(argb.size());
  quint32 offset = 6 + 16 * quint32(argb.size());
  for (int i = 0; i < argb.size(); ++i) {
    out << quint8(argb[i].width()) << quint8(argb[i].height()) << quint8(16) << quint8(0)
        << quint16(1) << quint16(4) << quint32(bitmaps[i].size()) << offset;
    offset += quint32(bitmaps[i].size());
  }
  for (const QByteArray& bitmap : bitmaps) out.writeRawData(bitmap.constData(), bitmap.size());
  return bytes;
}

}  // namespace wbtest
