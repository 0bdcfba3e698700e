/*
 * Pairs each text key with its wording, English first and French second, in a table built at
 * compile time. The screen state looks rows up by key and language through l10n::featureText, and
 * a separate source registers the same table under the feature name "reports".
 */
#pragma once
// The texts of the analytics screen and the money-by-method card, in English
// and French. Month names under the yearly chart are the same in both.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::reports {

// std::to_array takes the length from the rows, so a text is added by adding its row, with no
// count to keep in step. The keys are spelled again as plain strings where they are looked up,
// such as kMonthKeys in the screen state, so a key has to be renamed in both places. The refunds
// suffix starts with a space in both languages because the number is put straight before it: 2
// gives "2 refunds".
inline constexpr auto kReportsTexts = std::to_array<l10n::FeatureText>({
    {"reportsTitle", {"Analytics", "Analyses"}},
    {"reportsTabDaily", {"Daily Report", "Rapport journalier"}},
    {"reportsTabMonthly", {"Monthly Report", "Rapport mensuel"}},
    {"reportsTabYearly", {"Yearly Report", "Rapport annuel"}},
    {"reportsLocalNotice",
     {"Showing local data, may differ from the latest server activity.",
      "Données locales affichées, peuvent différer de l'activité serveur récente."}},
    {"reportsToday", {"Today", "Aujourd'hui"}},
    {"reportsThisMonth", {"This month", "Ce mois-ci"}},
    {"reportsTotalRevenue", {"Total Revenue", "Chiffre d'affaires total"}},
    {"reportsTotalProfit", {"Total Profit", "Bénéfice total"}},
    {"reportsTransactions", {"Transactions", "Transactions"}},
    {"reportsTotalExpenses", {"Total Expenses", "Dépenses totales"}},
    {"reportsRefunds", {"Refunds", "Remboursements"}},
    {"reportsNetProfit", {"Net Profit", "Bénéfice net"}},
    {"reportsYoyGrowth", {"YoY Growth", "Croissance annuelle"}},
    {"reportsNoRefunds", {"no refunds", "aucun remboursement"}},
    {"reportsOneRefund", {"1 refund", "1 remboursement"}},
    {"reportsRefundsSuffix", {" refunds", " remboursements"}},
    {"reportsNoHourlyData", {"No hourly data", "Aucune donnée horaire"}},
    {"reportsNoDailyData", {"No daily data", "Aucune donnée quotidienne"}},
    {"reportsNoYearlyData", {"No yearly data", "Aucune donnée annuelle"}},
    {"reportsTopProducts", {"Top Products", "Meilleurs produits"}},
    {"reportsPickerCancel", {"Cancel", "Annuler"}},
    {"reportsPickerOk", {"OK", "OK"}},
    {"reportsMonthJan", {"Jan", "Jan"}},
    {"reportsMonthFeb", {"Feb", "Feb"}},
    {"reportsMonthMar", {"Mar", "Mar"}},
    {"reportsMonthApr", {"Apr", "Apr"}},
    {"reportsMonthMay", {"May", "May"}},
    {"reportsMonthJun", {"Jun", "Jun"}},
    {"reportsMonthJul", {"Jul", "Jul"}},
    {"reportsMonthAug", {"Aug", "Aug"}},
    {"reportsMonthSep", {"Sep", "Sep"}},
    {"reportsMonthOct", {"Oct", "Oct"}},
    {"reportsMonthNov", {"Nov", "Nov"}},
    {"reportsMonthDec", {"Dec", "Dec"}},
    // Money by payment method
    {"reportsMoneyTitle", {"Where the money is", "Où est l'argent"}},
    {"reportsNoSalesInPeriod", {"No sales in this period", "Aucune vente sur cette période"}},
});

}  // namespace qiro::reports
