#pragma once
// The Material icons of the receipt layout editor, as glyph texts of the
// bundled icon font (the block rows' own icons come with the rows).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro::settings {

class ReceiptLayoutIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString lock READ lock CONSTANT)
  Q_PROPERTY(QString dragHandle READ dragHandle CONSTANT)
  Q_PROPERTY(QString restart READ restart CONSTANT)
  Q_PROPERTY(QString addPhoto READ addPhoto CONSTANT)
  Q_PROPERTY(QString image READ image CONSTANT)
  Q_PROPERTY(QString close READ close CONSTANT)
  Q_PROPERTY(QString add READ add CONSTANT)
  Q_PROPERTY(QString note READ note CONSTANT)

 public:
  using QObject::QObject;
  static QString lock();
  static QString dragHandle();
  static QString restart();
  static QString addPhoto();
  static QString image();
  static QString close();
  static QString add();
  static QString note();
};

}  // namespace qiro::settings
