#pragma once
// Who may see which location, and where a signed-in user's home is.
//
// While nobody is signed in only the entry flows can be shown: a location is
// public when its path equals one of the public prefixes or begins with one
// followed by "/" (so /sales/pin and /legal/terms are public, /salesperson
// and /settings/legal/terms are not). Every other location goes to
// /welcome. The root "/" always stays: the splash screen decides by itself.
// While the session is being checked (loading) and once signed in, nothing
// is redirected. The answer never depends on the user's role: screens that
// only an owner may use guard themselves.
//
// Header-only, so that the screens deciding where to go after sign-in can
// use `homeRouteForRole` without linking the router.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/json.h"

namespace qiro::router {

// The session decision the redirect reads (the states of AppStartCubit).
enum class SessionState { loading, authenticated, unauthenticated };

inline constexpr std::array<std::string_view, 7> kPublicPrefixes{
    "/welcome", "/login", "/signup", "/reset-pin", "/sales", "/store-picker", "/legal",
};

inline constexpr std::string_view kWelcome = "/welcome";
inline constexpr std::string_view kDashboard = "/dashboard";
inline constexpr std::string_view kSalespersonHome = "/salesperson";

// `path` without query: one of the public prefixes, or below one of them.
inline bool isPublicPath(std::string_view path) {
  for (std::string_view prefix : kPublicPrefixes) {
    if (path == prefix) return true;
    if (path.size() > prefix.size() && path.starts_with(prefix) && path[prefix.size()] == '/') return true;
  }
  return false;
}

// Where `path` (the matched location, without query) goes instead, or
// nothing to stay. Without a session state (no session holder registered)
// nothing is redirected.
inline std::optional<std::string> resolveAppRedirect(std::optional<SessionState> state, std::string_view path) {
  if (path == "/") return std::nullopt;
  if (!state || *state != SessionState::unauthenticated) return std::nullopt;
  if (isPublicPath(path)) return std::nullopt;
  return std::string(kWelcome);
}

// "/salesperson" for the role "salesperson", "/dashboard" for any other role
// and for none.
inline std::string homeRouteForRole(std::optional<std::string_view> role) {
  return std::string(role && *role == "salesperson" ? kSalespersonHome : kDashboard);
}

// The home of a signed-in user object (its "role" member, when a text);
// "/dashboard" when nobody is signed in (`user` null).
inline std::string homeRouteForUser(const Json* user) {
  if (!user || !user->is_object()) return std::string(kDashboard);
  const auto role = user->find("role");
  if (role == user->end() || !role->is_string()) return std::string(kDashboard);
  return homeRouteForRole(role->get_ref<const std::string&>());
}

// The home of the user AuthBloc holds now: homeRouteForUser of its user
// while it is authenticated, else "/dashboard". Defined with the router.
std::string homeRouteForCurrentUser();

}  // namespace qiro::router
