// The owner's notification preferences: five booleans per user, all true
// until changed, kept with the user's other lasting state.
#include <array>

#include "routes.h"

namespace qiro::devbackend {

namespace {

constexpr const char* kPreferencesCollection = "notification_preferences";
constexpr std::array<const char*, 5> kPreferenceKeys{"lowStockAlerts", "expiryAlerts", "saleAlerts", "creditAlerts",
                                                     "iouAlerts"};

// The user's preferences: the stored ones over the all-true defaults.
Json preferencesOf(State& state, const User& user) {
  Json prefs = Json::object();
  for (const char* key : kPreferenceKeys) prefs[key] = true;
  if (auto stored = state.record(kPreferencesCollection, user.id)) {
    for (const char* key : kPreferenceKeys) {
      if (stored->body.contains(key) && stored->body[key].is_boolean()) prefs[key] = stored->body[key];
    }
  }
  return prefs;
}

bool isPreferenceKey(const std::string& key) {
  for (const char* known : kPreferenceKeys) {
    if (key == known) return true;
  }
  return false;
}

Reply getPreferences(Ctx& c) { return ok(preferencesOf(c.state, c.caller())); }

// Any of the five keys as booleans; another key or type refuses the whole
// request and changes nothing. Answers the whole object.
Reply patchPreferences(Ctx& c) {
  if (!c.body.is_object()) throw ApiError(400, "VALIDATION_ERROR", "the body must be an object");
  for (const auto& [key, value] : c.body.items()) {
    if (!isPreferenceKey(key)) throw ApiError(400, "VALIDATION_ERROR", "unknown preference " + key);
    if (!value.is_boolean()) throw ApiError(400, "VALIDATION_ERROR", key + " must be true or false");
  }
  Json prefs = preferencesOf(c.state, c.caller());
  for (const auto& [key, value] : c.body.items()) prefs[key] = value;
  Record record;
  if (auto stored = c.state.record(kPreferencesCollection, c.caller().id)) record = *stored;
  record.collection = kPreferencesCollection;
  record.id = c.caller().id;
  record.body = prefs;
  c.state.saveRecord(record);
  return ok(prefs);
}

const Route kSettingsRoutes[] = {
    {"GET", "/notification-preferences", Access::Account, getPreferences},
    {"PATCH", "/notification-preferences", Access::Account, patchPreferences},
};

}  // namespace

std::span<const Route> settingsRoutes() { return kSettingsRoutes; }

}  // namespace qiro::devbackend
