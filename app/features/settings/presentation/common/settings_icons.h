/*
 * Gives QML one shared object whose properties are icon texts, so pages refer to icons by name and
 * not by code point. Each property reads through a static method of the same name, which C++ code
 * can call without an instance.
 */
#pragma once
// The Material icons of the settings pages and sheets, as glyph texts of the
// bundled icon font (drawn with Icons.family).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro::settings {

// The properties are CONSTANT and have no change signal, so a binding is not told of a new value
// and each getter has to return the same text every time. As a QML singleton the type must be
// default constructible, and the engine creates the instance on its own.
class SettingsIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString person READ person CONSTANT)
  Q_PROPERTY(QString lock READ lock CONSTANT)
  Q_PROPERTY(QString error READ error CONSTANT)
  Q_PROPERTY(QString errorOutline READ errorOutline CONSTANT)
  Q_PROPERTY(QString receipt READ receipt CONSTANT)
  Q_PROPERTY(QString download READ download CONSTANT)
  Q_PROPERTY(QString money READ money CONSTANT)
  Q_PROPERTY(QString store READ store CONSTANT)
  Q_PROPERTY(QString settings READ settings CONSTANT)
  Q_PROPERTY(QString palette READ palette CONSTANT)
  Q_PROPERTY(QString language READ language CONSTANT)
  Q_PROPERTY(QString tag READ tag CONSTANT)
  Q_PROPERTY(QString inventory READ inventory CONSTANT)
  Q_PROPERTY(QString notifications READ notifications CONSTANT)
  Q_PROPERTY(QString sync READ sync CONSTANT)
  Q_PROPERTY(QString help READ help CONSTANT)
  Q_PROPERTY(QString support READ support CONSTANT)
  Q_PROPERTY(QString bug READ bug CONSTANT)
  Q_PROPERTY(QString privacy READ privacy CONSTANT)
  Q_PROPERTY(QString document READ document CONSTANT)
  Q_PROPERTY(QString logout READ logout CONSTANT)
  Q_PROPERTY(QString deleteForever READ deleteForever CONSTANT)
  Q_PROPERTY(QString chevronRight READ chevronRight CONSTANT)
  Q_PROPERTY(QString check READ check CONSTANT)
  Q_PROPERTY(QString checkCircle READ checkCircle CONSTANT)
  Q_PROPERTY(QString search READ search CONSTANT)
  Q_PROPERTY(QString info READ info CONSTANT)

 public:
  using QObject::QObject;
  // A new icon needs a property above, a method here and a code point in the source file. A method
  // without its property compiles but cannot be reached as a property from QML.
  static QString person();
  static QString lock();
  static QString error();
  static QString errorOutline();
  static QString receipt();
  static QString download();
  static QString money();
  static QString store();
  static QString settings();
  static QString palette();
  static QString language();
  static QString tag();
  static QString inventory();
  static QString notifications();
  static QString sync();
  static QString help();
  static QString support();
  static QString bug();
  static QString privacy();
  static QString document();
  static QString logout();
  static QString deleteForever();
  static QString chevronRight();
  static QString check();
  static QString checkCircle();
  static QString search();
  static QString info();
};

}  // namespace qiro::settings
