// The store's engagement record (GET /gamification/status?storeId=) for any
// member of the store: level, XP, health score and badges from a fixed table
// per store name (a store not in it has the starting record), and the
// selling streak computed from the store's sales days in the backend's
// local calendar.
#include <ctime>
#include <set>

#include "dev_backend.h"
#include "routes.h"

namespace qiro::devbackend {

namespace achievements_routes_detail {

struct FixedRecord {
  const char* storeName;
  const char* level;
  std::int64_t xp;
  std::int64_t healthScore;
  std::vector<const char*> badges;
  int earnedDaysAgo;  // the first badge's age; each next one a day younger
};

const std::vector<FixedRecord>& fixedRecords() {
  static const std::vector<FixedRecord> records = {
      {demo::kFirstStoreName, "Growing", 1500, 72, {"FIRST_SALE", "SALES_10", "PRODUCTS_10"}, 40},
      {demo::kSecondStoreName, "Startup", 250, 48, {"FIRST_SALE"}, 20},
  };
  return records;
}

// The local calendar day of an instant, as days since 1970-01-01.
long localDay(std::int64_t ms) {
  const std::time_t seconds = std::time_t(ms / 1000);
  std::tm t{};
  localtime_r(&seconds, &t);
  return long(t.tm_year + 1900) * 400 + t.tm_yday;  // ordered; consecutive within a year
}

// The local day `back` calendar days before the one of `ms`.
long localDayBefore(std::int64_t ms, int back) {
  const std::time_t seconds = std::time_t(ms / 1000);
  std::tm t{};
  localtime_r(&seconds, &t);
  t.tm_mday -= back;
  t.tm_hour = 12;  // clear of any clock change
  t.tm_isdst = -1;
  const std::time_t shifted = std::mktime(&t);
  return localDay(std::int64_t(shifted) * 1000);
}

Reply status(Ctx& c) {
  if (!c.req.has_param("storeId") || c.req.get_param_value("storeId").empty()) {
    throw ApiError(400, "INVALID_QUERY", "storeId is required", {{"field", "storeId"}});
  }
  const std::string storeId = c.req.get_param_value("storeId");
  requireStore(c, storeId);
  const auto store = c.state.store(storeId);
  const std::string name = store ? store->name : std::string();

  std::set<long> salesDays;
  for (const Record& s : c.state.records("sales", storeId, std::nullopt, false)) {
    const auto at = s.body.find("recordedAt");
    if (at == s.body.end() || !at->is_string()) continue;
    if (const auto ms = parseIsoTime(at->get<std::string>())) salesDays.insert(localDay(*ms));
  }
  const std::int64_t now = c.now();
  const bool soldToday = salesDays.contains(localDayBefore(now, 0));
  Json recent = Json::array();
  for (int back = 6; back >= 0; --back) recent.push_back(salesDays.contains(localDayBefore(now, back)));
  // The streak runs back from today, or from yesterday while today has no sale yet.
  int streak = 0;
  for (int back = soldToday ? 0 : 1; salesDays.contains(localDayBefore(now, back)); ++back) ++streak;

  Json record = {{"storeId", storeId}, {"level", "Startup"}, {"xp", 0}, {"healthScore", 0}, {"badges", Json::array()}};
  for (const FixedRecord& fixed : fixedRecords()) {
    if (name != fixed.storeName) continue;
    record["level"] = fixed.level;
    record["xp"] = fixed.xp;
    record["healthScore"] = fixed.healthScore;
    int age = fixed.earnedDaysAgo;
    for (const char* badge : fixed.badges) {
      record["badges"].push_back({{"badgeType", badge}, {"earnedAt", isoTime(now - std::int64_t(age) * 86'400'000)}});
      --age;
    }
  }
  record["streakDays"] = streak;
  record["soldToday"] = soldToday;
  record["recentDays"] = std::move(recent);
  return ok(std::move(record));
}

constexpr Route kAchievementRoutes[] = {
    {"GET", "/gamification/status", Access::Account, status},
};

}  // namespace achievements_routes_detail

std::span<const Route> achievementRoutes() { return achievements_routes_detail::kAchievementRoutes; }

}  // namespace qiro::devbackend
