#include "features/auth/presentation/signup/signup_navigation.h"

#include "core/router/app_router.h"
#include "core/utils/log.h"

namespace qiro::auth::signup {

namespace {

// The navigator in force; none where screens are shown without a router
// (view tests, screenshots): the move is then dropped.
Navigator* activeNavigator(const QString& location) {
  Navigator* found = ServiceRegistry::current().find<Navigator>();
  if (!found) logLine("[signup]", "no navigator for " + location.toStdString());
  return found;
}

}  // namespace

void pushPage(const QString& location, const QVariant& extra) {
  // What the pushed page is popped with does not matter to sign-up.
  if (Navigator* nav = activeNavigator(location)) detach(nav->push(location.toStdString(), extra));
}

void goTo(const QString& location, const QVariant& extra) {
  if (Navigator* nav = activeNavigator(location)) nav->go(location.toStdString(), extra);
}

void popPage() {
  if (Navigator* nav = activeNavigator(QStringLiteral("back"))) nav->pop();
}

}  // namespace qiro::auth::signup
