#pragma once
// Icons for QML: the glyph texts of the key lookups (icon_codes.h) and of the
// Material icons the shared views draw, with the families to draw them in.
// A view shows one as `QiroIcon { glyph: Icons.storeCategory(store.category) }`.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/design/icon_codes.h"

namespace qiro::design {

// The one-character text of a code point (empty for 0).
QString glyphText(char32_t codePoint);

class Icons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString family READ family CONSTANT)
  Q_PROPERTY(QString roundedFamily READ roundedFamily CONSTANT)
  Q_PROPERTY(QString outlinedFamily READ outlinedFamily CONSTANT)
  Q_PROPERTY(QString arrowBack READ arrowBack CONSTANT)
  Q_PROPERTY(QString backspace READ backspace CONSTANT)
  Q_PROPERTY(QString cloudDone READ cloudDone CONSTANT)
  Q_PROPERTY(QString cloudUpload READ cloudUpload CONSTANT)
  Q_PROPERTY(QString cloudOff READ cloudOff CONSTANT)
  Q_PROPERTY(QString cloud READ cloud CONSTANT)
  Q_PROPERTY(QString add READ add CONSTANT)
  Q_PROPERTY(QString remove READ remove CONSTANT)
  Q_PROPERTY(QString inbox READ inbox CONSTANT)
  Q_PROPERTY(QString warning READ warning CONSTANT)
  Q_PROPERTY(QString engineering READ engineering CONSTANT)

 public:
  using QObject::QObject;

  static QString family() { return QString::fromUtf8(kIconFamily); }
  static QString roundedFamily() { return QString::fromUtf8(kIconFamilyRounded); }
  static QString outlinedFamily() { return QString::fromUtf8(kIconFamilyOutlined); }
  static QString arrowBack() { return glyphText(material::arrowBackIosNew); }
  static QString backspace() { return glyphText(material::backspace); }
  static QString cloudDone() { return glyphText(material::cloudDone); }
  static QString cloudUpload() { return glyphText(material::cloudUpload); }
  static QString cloudOff() { return glyphText(material::cloudOff); }
  static QString cloud() { return glyphText(material::cloud); }
  static QString add() { return glyphText(material::add); }
  static QString remove() { return glyphText(material::remove); }
  static QString inbox() { return glyphText(material::inbox); }
  static QString warning() { return glyphText(material::warning); }
  static QString engineering() { return glyphText(material::engineering); }

  // Glyph texts (in `family`) of the key lookups.
  Q_INVOKABLE static QString storeCategory(const QString& key);
  Q_INVOKABLE static QString expenseCategory(const QString& key);
  Q_INVOKABLE static QString gamificationBadge(const QString& key);
  Q_INVOKABLE static QString gamificationLevel(const QString& key);
  // The glyph text (in `outlinedFamily`) of a category template's or field's
  // icon key; an unknown or empty key gives the generic category icon.
  Q_INVOKABLE static QString categoryIconFor(const QString& key);
  // The glyph text of an icon code, such as a store's categoryIcon().
  Q_INVOKABLE static QString glyph(int iconCode);
};

}  // namespace qiro::design
