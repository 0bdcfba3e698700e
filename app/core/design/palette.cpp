/*
 * Derives a colour with another alpha, or a colour's relative luminance, leaving the argument
 * unchanged.
 */
#include "core/design/palette.h"

#include <algorithm>
#include <cmath>

namespace qiro::design {

QColor QiroPalette::withAlpha(const QColor& color, qreal alpha) {
  QColor c = color;
  // Out-of-range alphas are pulled to the nearest end: 1.4 gives fully opaque.
  c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return c;
}

qreal QiroPalette::luminance(const QColor& color) {
  // WCAG relative luminance over linearised sRGB channels.
  const auto linear = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const QColor rgb = color.toRgb();
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

}  // namespace qiro::design
