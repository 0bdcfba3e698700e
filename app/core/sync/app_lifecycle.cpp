/*
 * Turns Qt's application state into a foreground yes or no, asked for through isResumed or pushed
 * to one listener on each change. Both routes go through countsAsForeground, so they judge a state
 * alike.
 */
#include "core/sync/app_lifecycle.h"

#include <QGuiApplication>
#include <QObject>

namespace qiro {

bool countsAsForeground(Qt::ApplicationState state) {
  return state == Qt::ApplicationActive || state == Qt::ApplicationInactive;
}

namespace {

class QtLifecycleSource final : public AppLifecycleSource {
 public:
  QtLifecycleSource() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a QGuiApplication at this moment nothing is connected, and no later call connects
    // it, so a listener hears nothing from a source built too early.
    if (!app) return;
    QObject::connect(app, &QGuiApplication::applicationStateChanged, &context_, [this](Qt::ApplicationState state) {
      if (listener_) listener_(countsAsForeground(state));
    });
  }

  std::optional<bool> isResumed() override {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
    return countsAsForeground(QGuiApplication::applicationState());
  }

  void setListener(std::function<void(bool)> listener) override { listener_ = std::move(listener); }

 private:
  QObject context_;  // the connection ends with this source
  std::function<void(bool)> listener_;
};

}  // namespace

std::shared_ptr<AppLifecycleSource> makeApplicationLifecycleSource() { return std::make_shared<QtLifecycleSource>(); }

}  // namespace qiro
