#pragma once
// The loading chart as one widget: the chart face, the three markers with
// their captions, and the envelope over them. It covers the whole client
// area of the main window (12465 x 7260 twips) and lies below every other
// control, so the face's scale figures outside the chart area and markers
// beyond its edges are drawn too. The same paint routine serves the screen
// and the printer.

#include <array>

#include <QBrush>
#include <QRegion>
#include <QWidget>

#include "chart/chart_face.h"
#include "chart/load_markers.h"
#include "chart/marker_drawing.h"
#include "chart/packed_image.h"

class QPainter;
class QPalette;

namespace wb {

class LoadingChart : public QWidget {
  Q_OBJECT

 public:
  explicit LoadingChart(QWidget* parent = nullptr);

  // The marker step of a pass: place, caption, show or hide the markers.
  void placeMarkers(const LoadSheet& sheet);
  const MarkerSet& markers() const { return markers_; }

  // Draws face and markers in their stacking order onto any painter whose
  // coordinates are device-independent pixels of the client area.
  // The system colours (window background and text, button text) come from
  // the application's palette, or from the one given.
  static void paintChart(QPainter& painter, const MarkerSet& markers);
  // The same, with the palette given, drawing only what reaches `exposed`
  // (device-independent pixels; everything by default).
  static void paintChart(QPainter& painter, const MarkerSet& markers, const QPalette& palette,
                         const QRegion& exposed = chart::kWholeChart);

  // The two halves of the chart around the markers: the face below them
  // (chart area, scale figures, the weight, CG and moment lines) and the
  // envelope and top weight line over them.
  static void paintUnderMarkers(QPainter& painter, const QPalette& palette,
                                const QRegion& exposed = chart::kWholeChart);
  static void paintOverMarkers(QPainter& painter, const QRegion& exposed = chart::kWholeChart);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The face below the markers where the grid is (the chart area with its
  // weight, CG and moment lines), over the background of the widget under
  // the chart, drawn once for a device pixel ratio and a set of colours and
  // then copied where the screen needs it: a key press moves the markers,
  // and the grid under their old places is copied back, not drawn again.
  // Around the grid the background is filled and the scale figures are
  // drawn from their layouts.
  struct Face {
    chart::PackedImage image;
    QRect area;  // what the image covers, device-independent pixels
    QBrush background;
    QColor base, text, buttonText;
  };
  const Face& face(double ratio);
  // The face below the markers without its scale figures, which stand
  // apart from every line of the grid.
  static void paintGrid(QPainter& painter, const QPalette& palette);
  static chart::PackedImage drawFace(const QRect& area, double ratio, const QBrush& background,
                                     const QPalette& colours);

  MarkerSet markers_{};
  std::array<chart::MarkerText, 3> texts_;  // the markers_ laid out for drawing
  Face face_;
};

}  // namespace wb
