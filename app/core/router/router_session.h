#pragma once
// What the router needs to know of the session, given by the feature that
// owns it (a service of the locator): the launch decision its redirect reads,
// the signal it runs again on, and the home of the signed-in user. Without
// one (views and tests that start no application) nothing is redirected and
// the home is the dashboard.
#include <QObject>

#include <functional>
#include <optional>
#include <string>

#include "core/router/redirects.h"

namespace qiro::router {

struct RouterSession {
  // The launch decision now; none while there is no decision to follow.
  std::function<std::optional<SessionState>()> state;
  // Calls `refresh` on every emission of the decision, also of an unchanged
  // one, for as long as `receiver` lives.
  std::function<void(QObject* receiver, std::function<void()> refresh)> onChange;
  // The home route of the user signed in now (homeRouteForUser).
  std::function<std::string()> home;
};

}  // namespace qiro::router
