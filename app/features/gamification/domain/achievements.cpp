/*
 * Joins fixed badge tables to an engagement record and derives the texts and day marks shown for
 * it. A badge counts as earned when the record holds a badge whose type equals the table's key.
 * The functions keep no state of their own, and the calendar is given the current time, so a
 * caller decides which day counts as today.
 */
#include "features/gamification/domain/achievements.h"

#include <QDate>

#include <algorithm>
#include <chrono>
#include <set>

namespace qiro::gamification {

namespace achievements_detail {

// A key has to equal the record's badgeType exactly, case included, or its badge shows as not
// earned. kShownBadgeCount is a separate constant, so a row added to or removed from these tables
// must be matched there: 5 + 2 + 2 + 4 = 13.
constexpr BadgeInfo kSalesBadges[] = {
    {"FIRST_SALE", "First Sale", "Première vente", "Complete your very first sale"},
    {"SALES_10", "10 Sales", "10 Ventes", "Reach 10 total sales"},
    {"SALES_100", "100 Sales", "100 Ventes", "Reach 100 total sales"},
    {"SALES_1000", "1000 Sales", "1000 Ventes", "Reach 1,000 total sales"},
    {"LARGE_SALE_50K", "50K+ Sale", "50K+ Sale", "A single sale worth 50K+ XAF"},
};
constexpr BadgeInfo kRevenueBadges[] = {
    {"MONTHLY_1M_XAF", "1M XAF Month", "1M XAF/mois", "1M XAF revenue in a month"},
    {"MONTHLY_10M_XAF", "10M XAF Month", "10M XAF/mois", "10M XAF revenue in a month"},
};
constexpr BadgeInfo kConsistencyBadges[] = {
    {"STREAK_7", "7-Day Streak", "Série de 7 jours", "Build a 7-day selling streak"},
    {"STREAK_30", "30-Day Streak", "Série de 30 jours", "Build a 30-day selling streak"},
};
constexpr BadgeInfo kInventoryBadges[] = {
    {"PRODUCTS_10", "10 Products", "10 Produits", "Add 10 products to your store"},
    {"PRODUCTS_50", "50 Products", "50 Produits", "Add 50 products to your store"},
    {"FIRST_SALESPERSON", "First Employee", "Premier employé", "Add your first team member"},
    {"PERFECT_STOCK", "Perfect Stock", "Stock parfait", "No product is out of stock"},
};
constexpr BadgeCategory kCategories[] = {
    {"gamCategorySales", BadgeTone::green, kSalesBadges},
    {"gamCategoryRevenue", BadgeTone::amber, kRevenueBadges},
    {"gamCategoryConsistency", BadgeTone::accent, kConsistencyBadges},
    {"gamCategoryInventory", BadgeTone::blue, kInventoryBadges},
};
constexpr const char* kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

}  // namespace achievements_detail

std::span<const BadgeCategory> badgeCategories() { return achievements_detail::kCategories; }

// The set drops repeats: SALES_10, SALES_10 and STREAK_7 count as 2. Types missing from the tables
// count too, so the result can pass 13.
int distinctBadgeTypes(const GamificationModel& record) {
  std::set<std::string> types;
  for (const BadgeModel& b : record.badges) types.insert(b.badgeType);
  return int(types.size());
}

bool badgeEarned(const GamificationModel& record, std::string_view key) {
  return std::any_of(record.badges.begin(), record.badges.end(),
                     [&](const BadgeModel& b) { return b.badgeType == key; });
}

std::optional<DateTime> badgeEarnedAt(const GamificationModel& record, std::string_view key) {
  for (const BadgeModel& b : record.badges) {
    if (b.badgeType == key) return b.earnedAt;
  }
  return std::nullopt;
}

std::string badgeSummaryLine(int count) {
  if (count < 1) return "Make your first sale to start earning badges!";
  return std::to_string(count) + " badge" + (count >= 2 ? "s" : "") + " earned, keep going!";
}

// A sale today is tested first, so the invitation to start a streak appears only when nothing was
// sold today.
std::string streakExplanation(const GamificationModel& record) {
  const std::string n = std::to_string(record.streakDays);
  if (record.soldToday) return "You've already sold today. Your " + n + "-day streak is safe.";
  if (record.streakDays < 1) return "Make your first sale today to start a streak!";
  return "Make a sale today or tomorrow to keep your " + n + "-day streak alive.";
}

std::array<DayMark, 7> streakCalendar(const GamificationModel& record, const DateTime& now) {
  std::array<DayMark, 7> marks;
  for (int i = 0; i < 7; ++i) {
    DayMark& mark = marks[std::size_t(i)];
    mark.today = i == 6;
    if (mark.today) {
      mark.label = "Today";
    } else {
      // Position 0 goes back 24 * 6 = 144 hours and position 5 goes back 24.
      const DateTime day = DateTime::fromTimePoint(now.toTimePoint() - std::chrono::hours(24 * (6 - i)));
      const DateTime::Parts p = day.toLocal().parts();
      const int weekday = QDate(p.year, p.month, p.day).dayOfWeek();  // 1 = Monday
      // Monday gives (1 + 6) % 7 = 0 and Sunday (7 + 6) % 7 = 6, the first and last labels.
      mark.label = achievements_detail::kWeekdays[(weekday + 6) % 7];
    }
    // A recentDays shorter than seven leaves the positions past its end unsold; longer ones are
    // cut at seven.
    mark.sold = std::size_t(i) < record.recentDays.size() && record.recentDays[std::size_t(i)];
  }
  return marks;
}

}  // namespace qiro::gamification
