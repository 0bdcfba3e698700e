#pragma once
// The Material icons of the store settings screen and the assistant listing
// card, as glyph texts of the bundled icon font (drawn with Icons.family).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro::settings {

class StoreSettingsIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString store READ store CONSTANT)
  Q_PROPERTY(QString storefront READ storefront CONSTANT)
  Q_PROPERTY(QString swap READ swap CONSTANT)
  Q_PROPERTY(QString addStore READ addStore CONSTANT)
  Q_PROPERTY(QString percent READ percent CONSTANT)
  Q_PROPERTY(QString phone READ phone CONSTANT)
  Q_PROPERTY(QString copy READ copy CONSTANT)
  Q_PROPERTY(QString star READ star CONSTANT)
  Q_PROPERTY(QString check READ check CONSTANT)
  Q_PROPERTY(QString chevronRight READ chevronRight CONSTANT)

 public:
  using QObject::QObject;
  static QString store();
  static QString storefront();
  static QString swap();
  static QString addStore();
  static QString percent();
  static QString phone();
  static QString copy();
  static QString star();
  static QString check();
  static QString chevronRight();
};

}  // namespace qiro::settings
