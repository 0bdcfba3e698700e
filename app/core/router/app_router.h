#pragma once
// Navigation by location. Every screen moves through the application's one
// router: `go` replaces the whole page stack with the page of a location,
// `push` lays a page on top and completes with the value the page is popped
// with, `pop` removes the top page, `canPop` says whether there is a page
// under it. A location is a path such as "/invoices/abc" (an optional
// "?query" is ignored by matching); data that a path cannot carry travels as
// the `extra`: a text, a map with lowerCamelCase text keys (QVariantMap), a
// whole number, or a single object (a model in a QVariant).
//
// State classes decide navigation in C++ and call `navigator()`; views never
// parse paths. The router registers itself as the Navigator of the service
// registry when it is created (the root view's first build); tests put a
// RecordingNavigator (tests/core/router/recording_navigator.h) in force with
// ScopedService<Navigator>.
//
// Every call runs on the UI thread. `go` and `pop` act at once; the page
// appears when the view has processed the change (same turn of the event
// loop, before the next frame).
#include <QVariant>

#include <stdexcept>
#include <string>

#include "core/di/service_registry.h"
#include "core/utils/task.h"

namespace qiro {

// What a navigation hands the page beside its path. An invalid QVariant is
// "no extra".
using RouteExtra = QVariant;

class Navigator {
 public:
  virtual ~Navigator() = default;

  // Replaces the stack with the page of `location` (after the redirect).
  virtual void go(const std::string& location, RouteExtra extra = {}) = 0;
  // Adds the page of `location` on top; completes with the value given to
  // the pop() that removes it (an invalid QVariant when popped without one,
  // or when a later go() replaced the stack).
  virtual Task<QVariant> push(std::string location, RouteExtra extra = {}) = 0;
  // Removes the top page, completing its push with `result`; does nothing
  // when only one page is left.
  virtual void pop(QVariant result = {}) = 0;
  virtual bool canPop() const = 0;
};

// The navigator in force: a test's ScopedService<Navigator>, else the
// application's router once it exists. std::logic_error when there is none
// (no view has been built and no test installed one).
inline Navigator& navigator() {
  if (Navigator* found = ServiceRegistry::current().find<Navigator>()) return *found;
  throw std::logic_error("no navigator: the router has not been created");
}

class AppRouter;

// The process-wide router, created on first use in the current service
// registry (which owns it) and registered there as its Navigator. Defined in
// the router module (Qiro.Router); code outside it uses `navigator()`.
AppRouter& appRouter();

}  // namespace qiro
