#pragma once
// The colours of the design system. Every colour a view or painter uses is
// one of these opaque sRGB values (alpha FF) or one of them with a stated
// alpha; views choose the dark or the light value by the theme in force.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qiro::design::palette {

inline constexpr QRgb accent = 0xFFE94560;       // primary actions, focus, selection, PIN dots, loaders
inline constexpr QRgb navy = 0xFF1A1A2E;         // light primary; dark surface, cards, sheets
inline constexpr QRgb deepBlue = 0xFF0F3460;     // dark secondary, light tertiary
inline constexpr QRgb ink = 0xFF111827;          // text and icons on light backgrounds
inline constexpr QRgb nearWhite = 0xFFF9FAFB;    // text on dark backgrounds; light page background
inline constexpr QRgb night = 0xFF0D0D1A;        // dark page and app-bar background
inline constexpr QRgb midnight = 0xFF0A0A0F;     // maintenance screen background
inline constexpr QRgb darkRaised = 0xFF252540;   // dark input fill, keys, chips; neutral snack bar
inline constexpr QRgb darkLine = 0xFF2D2D4A;     // dark borders and dividers
inline constexpr QRgb lightLine = 0xFFE5E7EB;    // light borders
inline constexpr QRgb lightSubtle = 0xFFF3F4F6;  // light dividers, chip and back-button fill
inline constexpr QRgb grey = 0xFF6B7280;         // secondary text
inline constexpr QRgb lightGrey = 0xFF9CA3AF;    // hints, inactive items, placeholders
inline constexpr QRgb success = 0xFF10B981;      // success, healthy stock, rising money, synced
inline constexpr QRgb warning = 0xFFF59E0B;      // warnings, low stock, pending
inline constexpr QRgb error = 0xFFEF4444;        // errors, out of stock, falling money, failed
inline constexpr QRgb white = 0xFFFFFFFF;        // light surfaces, text on accent
inline constexpr QRgb black = 0xFF000000;        // dark scheme's on-error and light on-background
inline constexpr QRgb darkBackground = 0xFF121212;  // dark scheme's legacy background role
inline constexpr QRgb info = 0xFF3B82F6;         // the quantity sheet's stock hint below the ceiling

}  // namespace qiro::design::palette

namespace qiro::design {

// The palette for QML (`QiroPalette.accent`). Screens read colours through
// `Theme`, which picks light or dark values from these.
class QiroPalette : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor navy READ navy CONSTANT)
  Q_PROPERTY(QColor deepBlue READ deepBlue CONSTANT)
  Q_PROPERTY(QColor ink READ ink CONSTANT)
  Q_PROPERTY(QColor nearWhite READ nearWhite CONSTANT)
  Q_PROPERTY(QColor night READ night CONSTANT)
  Q_PROPERTY(QColor midnight READ midnight CONSTANT)
  Q_PROPERTY(QColor darkRaised READ darkRaised CONSTANT)
  Q_PROPERTY(QColor darkLine READ darkLine CONSTANT)
  Q_PROPERTY(QColor lightLine READ lightLine CONSTANT)
  Q_PROPERTY(QColor lightSubtle READ lightSubtle CONSTANT)
  Q_PROPERTY(QColor grey READ grey CONSTANT)
  Q_PROPERTY(QColor lightGrey READ lightGrey CONSTANT)
  Q_PROPERTY(QColor success READ success CONSTANT)
  Q_PROPERTY(QColor warning READ warning CONSTANT)
  Q_PROPERTY(QColor error READ error CONSTANT)
  Q_PROPERTY(QColor white READ white CONSTANT)
  Q_PROPERTY(QColor black READ black CONSTANT)
  Q_PROPERTY(QColor darkBackground READ darkBackground CONSTANT)
  Q_PROPERTY(QColor info READ info CONSTANT)

 public:
  using QObject::QObject;

  static QColor accent() { return QColor::fromRgba(palette::accent); }
  static QColor navy() { return QColor::fromRgba(palette::navy); }
  static QColor deepBlue() { return QColor::fromRgba(palette::deepBlue); }
  static QColor ink() { return QColor::fromRgba(palette::ink); }
  static QColor nearWhite() { return QColor::fromRgba(palette::nearWhite); }
  static QColor night() { return QColor::fromRgba(palette::night); }
  static QColor midnight() { return QColor::fromRgba(palette::midnight); }
  static QColor darkRaised() { return QColor::fromRgba(palette::darkRaised); }
  static QColor darkLine() { return QColor::fromRgba(palette::darkLine); }
  static QColor lightLine() { return QColor::fromRgba(palette::lightLine); }
  static QColor lightSubtle() { return QColor::fromRgba(palette::lightSubtle); }
  static QColor grey() { return QColor::fromRgba(palette::grey); }
  static QColor lightGrey() { return QColor::fromRgba(palette::lightGrey); }
  static QColor success() { return QColor::fromRgba(palette::success); }
  static QColor warning() { return QColor::fromRgba(palette::warning); }
  static QColor error() { return QColor::fromRgba(palette::error); }
  static QColor white() { return QColor::fromRgba(palette::white); }
  static QColor black() { return QColor::fromRgba(palette::black); }
  static QColor darkBackground() { return QColor::fromRgba(palette::darkBackground); }
  static QColor info() { return QColor::fromRgba(palette::info); }

  // `color` with its alpha replaced by `alpha` (0..1).
  Q_INVOKABLE static QColor withAlpha(const QColor& color, qreal alpha);
  // Relative luminance of an sRGB colour: 0 for black, 1 for white.
  Q_INVOKABLE static qreal luminance(const QColor& color);
};

}  // namespace qiro::design
