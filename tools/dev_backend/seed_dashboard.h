#pragma once
// The dashboard's demo data (README "Demo sign-in"), seeded once under its
// own marker so that an older state gains it: sales of "Boutique Akwa"
// today (stamped when seeded), earlier this week and last week, with lines
// and costs; two customers owing, a pending change IOU, expenses, a product
// at its low-stock threshold and a receipt layout; past sales of "Epicerie
// Bastos". The figures below are what the dashboard shows for them.
#include <cstdint>

namespace qiro::devbackend {

class State;

namespace demo_dashboard {
inline constexpr const char* kMarker = "seeded_dashboard";
// Boutique Akwa, today.
inline constexpr std::int64_t kTodayRevenue = 89'000;
inline constexpr std::int64_t kTodayProfit = 17'500;
inline constexpr std::int64_t kTodaySales = 3;
// Owed by its two customers, and the pending IOU.
inline constexpr std::int64_t kCreditOwed = 27'500;
inline constexpr std::int64_t kChangeOwed = 500;
inline constexpr const char* kChangeIouCode = "7406";
inline constexpr const char* kLowStockProduct = "Screen protector";
}  // namespace demo_dashboard

void seedDashboardDemo(State& state);

}  // namespace qiro::devbackend
