#pragma once
// The Material icons of the AI advisor's screen, as glyph texts of the
// bundled icon font.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro::ai {

class AiIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString sparkle READ sparkle CONSTANT)
  Q_PROPERTY(QString send READ send CONSTANT)
  Q_PROPERTY(QString bin READ bin CONSTANT)

 public:
  using QObject::QObject;
  static QString sparkle();
  static QString send();
  static QString bin();
};

}  // namespace qiro::ai
