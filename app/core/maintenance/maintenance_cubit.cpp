/*
 * Switches a maintenance flag, signalling only when it really changes, and gives QML the instance
 * C++ uses.
 */
#include "core/maintenance/maintenance_cubit.h"

#include <QJSEngine>

#include <type_traits>

#include "core/di/service_locator.h"

namespace qiro {

static_assert(!std::is_default_constructible_v<MaintenanceCubit>, "QML must take the instance from create()");

void MaintenanceCubit::enterMaintenance() {
  if (active_) return;
  active_ = true;
  emit activeChanged();
}

void MaintenanceCubit::exitMaintenance() {
  if (!active_) return;
  active_ = false;
  emit activeChanged();
}

MaintenanceCubit* MaintenanceCubit::create(QQmlEngine*, QJSEngine*) {
  if (auto* found = locate<MaintenanceCubit>()) {
    // The QML engine would otherwise own the returned singleton and delete it while C++ still uses
    // it.
    QJSEngine::setObjectOwnership(found, QJSEngine::CppOwnership);
    return found;
  }
  return new MaintenanceCubit(nullptr);
}

}  // namespace qiro
