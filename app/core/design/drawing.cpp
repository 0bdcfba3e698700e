/*
 * Replays a drawing's steps through one painter, so a later step covers an earlier one, then hands
 * the painter back with its former state.
 */
#include "core/design/drawing.h"

#include <QPainter>
#include <QPen>

namespace qiro::design {

void paintDrawing(QPainter& painter, const Drawing& drawing) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const DrawStep& step : drawing) {
    if (step.fill) {
      painter.fillPath(step.path, step.color);
    } else {
      QPen pen(step.color, step.width, Qt::SolidLine, step.cap, step.join);
      painter.strokePath(step.path, pen);
    }
  }
  painter.restore();
}

}  // namespace qiro::design
