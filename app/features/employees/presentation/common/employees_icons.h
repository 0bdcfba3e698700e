/*
 * Offers the icon strings to QML as read-only properties of a singleton, so bindings use them
 * without creating an object. The properties are CONSTANT and have no notify signal, which fits
 * because each getter starts from a compile-time constant.
 */
#pragma once
// The Material icons of the employees screens and sheets, as glyph texts of
// the bundled icon font (drawn with Icons.family).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro::employees {

class EmployeesIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString personAdd READ personAdd CONSTANT)
  Q_PROPERTY(QString personRemove READ personRemove CONSTANT)
  Q_PROPERTY(QString person READ person CONSTANT)
  Q_PROPERTY(QString email READ email CONSTANT)
  Q_PROPERTY(QString send READ send CONSTANT)
  Q_PROPERTY(QString settings READ settings CONSTANT)
  Q_PROPERTY(QString moreVert READ moreVert CONSTANT)
  Q_PROPERTY(QString wifiOff READ wifiOff CONSTANT)
  Q_PROPERTY(QString warning READ warning CONSTANT)
  Q_PROPERTY(QString errorOutline READ errorOutline CONSTANT)
  Q_PROPERTY(QString people READ people CONSTANT)

 public:
  using QObject::QObject;
  // An added icon needs a property above, a getter here and a definition with its code point in
  // the .cpp.
  static QString personAdd();
  static QString personRemove();
  static QString person();
  static QString email();
  static QString send();
  static QString settings();
  static QString moreVert();
  static QString wifiOff();
  static QString warning();
  static QString errorOutline();
  static QString people();
};

}  // namespace qiro::employees
