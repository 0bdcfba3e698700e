#pragma once
// The Material icons of the expense screen, as glyph texts of the bundled
// icon font (drawn with Icons.family).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro::expenses {

class ExpensesIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString add READ add CONSTANT)
  Q_PROPERTY(QString bin READ bin CONSTANT)

 public:
  using QObject::QObject;
  static QString add();
  static QString bin();
};

}  // namespace qiro::expenses
