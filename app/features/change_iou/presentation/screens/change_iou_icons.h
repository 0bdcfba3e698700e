#pragma once
// The Material icons of the change-IOU screens, as glyph texts of the bundled
// icon font (drawn with Icons.family).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro::change_iou {

class ChangeIouIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString check READ check CONSTANT)
  Q_PROPERTY(QString checkCircle READ checkCircle CONSTANT)
  Q_PROPERTY(QString add READ add CONSTANT)

 public:
  using QObject::QObject;
  static QString check();
  static QString checkCircle();
  static QString add();
};

}  // namespace qiro::change_iou
