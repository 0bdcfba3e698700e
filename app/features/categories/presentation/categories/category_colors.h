#pragma once
// The colours that carry a meaning on the category views: an option's
// severity (0 green, 1 amber, 2 amber blended 55 % towards red, anything
// else red) and a condition percentage (85 and above green, 60 and above
// amber, below red; by the absolute value, whatever the field's bounds).
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qiro {

inline constexpr QRgb kCategoryGood = 0xFF10B981;
inline constexpr QRgb kCategoryWarning = 0xFFF59E0B;
inline constexpr QRgb kCategoryError = 0xFFEF4444;

QColor categorySeverityColor(int severity);
QColor conditionPercentColor(double percent);

// The same for the views: `CategoryColors.severity(2)`.
class CategoryColors : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QColor severity(int severity) { return categorySeverityColor(severity); }
  Q_INVOKABLE static QColor condition(double percent) { return conditionPercentColor(percent); }
};

}  // namespace qiro
