#pragma once
// Where the sign-in screens' state classes find the application's state
// holders: the one in force in the service registry (a test's
// ScopedService), else the service locator's lazy singleton, built on first
// use. Null when neither has one (a view shown without services).
#include <QVariant>

#include <exception>
#include <string_view>

#include "core/di/service_locator.h"
#include "core/di/service_registry.h"
#include "core/router/app_router.h"
#include "core/utils/json.h"
#include "core/utils/language.h"

namespace qiro::auth {

// The navigator in force; null before the router exists (a view shown on
// its own, such as a screenshot).
Navigator* navigatorInForce();

// Navigation that does nothing without a navigator. `push` does not wait for
// the pushed page's result.
void goTo(std::string_view location, const QVariant& extra = {});
void pushTo(std::string_view location, const QVariant& extra = {});
void popPage();
bool canPopPage();

// Hands the stores of a sign-in answer to the store state (LoadStores) and
// returns how many there are.
std::size_t loadSignedInStores(const Json& stores, const Json& user);

// The user's language now (English without a language holder).
Language signInLanguage();

}  // namespace qiro::auth
