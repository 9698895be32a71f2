// Writes the rendered chart with the worked example's markers to PNG files
// for looking at by eye: chart_preview OUTPUT_PREFIX (default /tmp/chart).
// OUTPUT_PREFIX.png at a device pixel ratio of 1, OUTPUT_PREFIX@2x.png at 2,
// and OUTPUT_PREFIX-detail.png, the markers' part of the chart at 3.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QString>

#include "chart/loading_chart.h"
#include "chart_sheets.h"

namespace {

bool writeChart(const QString& path, double ratio, QRect detail = {}) {
  const QSize size(qRound(831 * ratio), qRound(484 * ratio));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(QApplication::palette().color(QPalette::Window));
  const wb::LoadSheet sheet = wbtest::recalculated(wbtest::workedExampleSheet());
  {
    QPainter painter(&image);
    wb::LoadingChart::paintChart(painter, wb::placeMarkers(sheet));
  }
  return detail.isNull() ? image.save(path) : image.copy(detail).save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString prefix = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/chart");
  const bool written = writeChart(prefix + QStringLiteral(".png"), 1.0) &&
                       writeChart(prefix + QStringLiteral("@2x.png"), 2.0) &&
                       writeChart(prefix + QStringLiteral("-detail.png"), 3.0,
                                  QRect(1380, 450, 900, 700));
  return written ? 0 : 1;
}
