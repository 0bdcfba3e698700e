#pragma once
// The Material icons of the support screens, as glyph texts of the bundled
// icon font (drawn with Icons.family).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro::settings {

class SupportIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString agent READ agent CONSTANT)
  Q_PROPERTY(QString check READ check CONSTANT)
  Q_PROPERTY(QString add READ add CONSTANT)
  Q_PROPERTY(QString send READ send CONSTANT)
  Q_PROPERTY(QString chevronRight READ chevronRight CONSTANT)
  Q_PROPERTY(QString close READ close CONSTANT)
  Q_PROPERTY(QString expandMore READ expandMore CONSTANT)
  Q_PROPERTY(QString expandLess READ expandLess CONSTANT)

 public:
  using QObject::QObject;
  static QString agent();
  static QString check();
  static QString add();
  static QString send();
  static QString chevronRight();
  static QString close();
  static QString expandMore();
  static QString expandLess();
};

}  // namespace qiro::settings
