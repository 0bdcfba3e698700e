#pragma once
// Whether the backend is in maintenance. The API client raises the flag on a
// 503 answer whose error code says so; a 200 from the health endpoint lowers
// it. Repeated raises or lowers change nothing.
//
// One instance serves C++ and QML: the service locator's. There is no
// default constructor, because QML would then build a copy of its own
// instead of asking create().
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qiro {

class MaintenanceCubit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

 public:
  explicit MaintenanceCubit(QObject* parent) : QObject(parent) {}

  bool isActive() const { return active_; }
  Q_INVOKABLE void enterMaintenance();
  Q_INVOKABLE void exitMaintenance();

  // The locator's instance, else (views shown without services) a fresh one
  // owned by the engine.
  static MaintenanceCubit* create(QQmlEngine* engine, QJSEngine* js);

 signals:
  void activeChanged();

 private:
  bool active_ = false;
};

}  // namespace qiro
