#pragma once
// The texts of the achievements screen, in English and French. Badge
// descriptions, the streak card's explanations, the badge summary and the
// day labels of the calendar have one wording in both languages. Texts
// holding a value mark its place with %1.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::gamification {

inline constexpr auto kGamificationTexts = std::to_array<l10n::FeatureText>({
    {"gamTitle", {"Achievements", "Réalisations"}},
    {"gamLevelPrefix", {"Level: ", "Niveau : "}},
    {"gamStreak", {"Streak", "Série"}},
    {"gamStreakDays", {"%1 day streak", "Série de %1 jours"}},
    {"gamHealthScore", {"Health Score", "Score Santé"}},
    {"gamStreakSecured", {"Streak secured!", "Série sécurisée !"}},
    {"gamStreakAtRisk", {"Streak at risk", "Série en danger"}},
    {"gamLastSevenDays", {"Last 7 days", "7 derniers jours"}},
    {"gamBadges", {"Badges", "Badges"}},
    {"gamError", {"Something went wrong", "Une erreur est survenue"}},
    {"gamRetry", {"Retry", "Réessayer"}},
    {"gamCategorySales", {"Sales Milestones", "Jalons de ventes"}},
    {"gamCategoryRevenue", {"Revenue Goals", "Objectifs de revenus"}},
    {"gamCategoryConsistency", {"Consistency", "Régularité"}},
    {"gamCategoryInventory", {"Inventory & Team", "Stock et équipe"}},
});

}  // namespace qiro::gamification
