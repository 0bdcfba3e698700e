#pragma once
// A painter's output as data: the paths it fills or strokes, in order, in the
// item's own coordinates. Painters build a Drawing from their size and
// properties (pure, testable geometry) and paint it.
#include <QColor>
#include <QPainterPath>

#include <vector>

class QPainter;

namespace qiro::design {

struct DrawStep {
  QPainterPath path;
  QColor color;
  bool fill = false;  // fill the path, else stroke it
  qreal width = 0;    // stroke width
  Qt::PenCapStyle cap = Qt::FlatCap;
  Qt::PenJoinStyle join = Qt::MiterJoin;
};

using Drawing = std::vector<DrawStep>;

// Paints the steps in order, antialiased.
void paintDrawing(QPainter& painter, const Drawing& drawing);

}  // namespace qiro::design
