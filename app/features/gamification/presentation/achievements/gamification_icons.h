/*
 * Offers the icon strings to QML as properties of a singleton, so that views refer to an icon by
 * name and the code points stay in one source file.
 */
#pragma once
// The Material icons of the achievements screen, as glyph texts of the
// bundled icon font.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro::gamification {

// CONSTANT properties have no change signal, so QML would not notice a getter that began to return
// another value.
class GamificationIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString fire READ fire CONSTANT)
  Q_PROPERTY(QString bolt READ bolt CONSTANT)
  Q_PROPERTY(QString lock READ lock CONSTANT)
  Q_PROPERTY(QString checkCircle READ checkCircle CONSTANT)
  Q_PROPERTY(QString refresh READ refresh CONSTANT)
  Q_PROPERTY(QString warning READ warning CONSTANT)
  Q_PROPERTY(QString streak READ streak CONSTANT)
  Q_PROPERTY(QString health READ health CONSTANT)
  Q_PROPERTY(QString trophy READ trophy CONSTANT)

 public:
  using QObject::QObject;
  static QString fire();
  static QString bolt();
  static QString lock();
  static QString checkCircle();
  static QString refresh();
  static QString warning();
  static QString streak();
  static QString health();
  static QString trophy();
};

}  // namespace qiro::gamification
