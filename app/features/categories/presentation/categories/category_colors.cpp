#include "features/categories/presentation/categories/category_colors.h"

#include <cmath>

namespace qiro {

QColor categorySeverityColor(int severity) {
  switch (severity) {
    case 0:
      return QColor::fromRgba(kCategoryGood);
    case 1:
      return QColor::fromRgba(kCategoryWarning);
    case 2: {
      const QColor from = QColor::fromRgba(kCategoryWarning);
      const QColor to = QColor::fromRgba(kCategoryError);
      const auto blend = [](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * 0.55)); };
      return QColor(blend(from.red(), to.red()), blend(from.green(), to.green()), blend(from.blue(), to.blue()));
    }
    default:
      return QColor::fromRgba(kCategoryError);
  }
}

QColor conditionPercentColor(double percent) {
  if (percent >= 85) return QColor::fromRgba(kCategoryGood);
  if (percent >= 60) return QColor::fromRgba(kCategoryWarning);
  return QColor::fromRgba(kCategoryError);
}

}  // namespace qiro
