/*
 * Pairs each dashboard label key with its English and French wording in one compile-time array,
 * which a single registration object hands to the text registry. Menu entries carry only the key,
 * for example dashboardMoreSwap, so a key renamed here must be renamed in more_menu.cpp as well:
 * both sides are plain strings and the compiler does not compare them. A new text needs only a new
 * row, because the registration takes the whole array.
 */
#pragma once
// The texts of the owner dashboard, its More page and the salesperson home,
// in English and French. A few have one wording for both languages.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::dashboard {

// Rows are positional: the key, then English, then French, so two wordings in the wrong order
// still compile. std::to_array takes the length from the rows, and inline lets every source file
// that includes this header share one array. The suffix texts keep a leading space, which parts
// them from the text they are appended to.
inline constexpr auto kDashboardTexts = std::to_array<l10n::FeatureText>({
    // Navigation and app bar
    {"dashboardTabDashboard", {"Dashboard", "Tableau de bord"}},
    {"dashboardTabPos", {"Point of Sale", "Point de Vente"}},
    {"dashboardTabMore", {"More", "Plus"}},
    // Store picker
    {"dashboardPickerTitle", {"Choose a store", "Choisir une boutique"}},
    {"dashboardPickerCreate", {"Create New Store", "Créer une nouvelle boutique"}},
    // Body states
    {"dashboardErrorTitle", {"Something went wrong", "Une erreur est survenue"}},
    {"dashboardRetry", {"Retry", "Réessayer"}},
    // Revenue hero card
    {"dashboardTodayRevenue", {"Today's revenue", "Revenu du jour"}},
    {"dashboardProfit", {"Profit", "Bénéfice"}},
    {"dashboardTxns", {"Txns", "Ventes"}},
    {"dashboardHealth", {"Health", "État"}},
    // Debt cards
    {"dashboardCredit", {"Credit", "Crédit"}},
    {"dashboardChange", {"Change", "Monnaie"}},
    // Store worth
    {"dashboardStoreWorth", {"Store Worth", "Valeur de la boutique"}},
    {"dashboardStoreWorthSubtitle",
     {"See your inventory value, top products & restock history",
      "Voir la valeur du stock, les meilleurs produits et l'historique de réapprovisionnement"}},
    // Quick actions
    {"dashboardQuickActions", {"Quick actions", "Actions rapides"}},
    {"dashboardActionPos", {"Point of Sale", "Point de Vente"}},
    {"dashboardActionInventory", {"Inventory", "Inventaire"}},
    {"dashboardActionAnalytics", {"Analytics", "Analyses"}},
    {"dashboardActionAsk", {"Ask Qiro", "Demander à Qiro"}},
    // Week
    {"dashboardThisWeek", {"This Week", "Cette semaine"}},
    {"dashboardNoSalesThisWeek", {"No sales data this week", "Aucune vente cette semaine"}},
    // Low stock and top products
    {"dashboardLowStock", {"Low Stock", "Stock faible"}},
    {"dashboardViewAll", {"View All", "Voir tout"}},
    {"dashboardStockHealthy", {"All stock levels are healthy", "Tous les niveaux de stock sont bons"}},
    {"dashboardOutOfStock", {"Out of stock", "Rupture de stock"}},
    {"dashboardLeftSuffix", {" left", " left"}},
    {"dashboardTopProducts", {"Top Products", "Meilleurs produits"}},
    {"dashboardNoTransactions", {"No transactions yet for this store.", "Aucune transaction pour cette boutique."}},
    {"dashboardSoldSuffix", {" sold", " vendus"}},
    // More menus
    {"dashboardMoreInventory", {"Inventory", "Inventaire"}},
    {"dashboardMoreServices", {"Services", "Services"}},
    {"dashboardMoreJobs", {"Jobs", "Travaux"}},
    {"dashboardMoreCommissions", {"Commissions", "Commissions"}},
    {"dashboardMoreTransactions", {"Transactions", "Transactions"}},
    {"dashboardMoreAnalytics", {"Analytics", "Analyses"}},
    {"dashboardMoreExpenses", {"Expenses", "Dépenses"}},
    {"dashboardMoreEmployees", {"Employees", "Employés"}},
    {"dashboardMoreCustomers", {"Customers", "Clients"}},
    {"dashboardMoreAgentOrders", {"Assistant orders", "Commandes de l'assistant"}},
    {"dashboardMoreSwap", {"Swap", "Troc"}},
    {"dashboardMoreVoiceIntake", {"Add stock by voice", "Ajouter du stock à la voix"}},
    {"dashboardMoreInvoices", {"Invoices", "Factures"}},
    {"dashboardMoreCredits", {"Outstanding Credits", "Crédits en attente"}},
    {"dashboardMorePendingIous", {"Pending IOUs", "Dettes de monnaie en attente"}},
    {"dashboardMoreMyActivity", {"My Activity", "Mon activité"}},
    {"dashboardMoreAchievements", {"Achievements", "Réalisations"}},
    {"dashboardMoreSettings", {"Settings", "Paramètres"}},
    // Store repository
    {"dashboardInvalidCreatedStore",
     {"Invalid server response while creating store", "Invalid server response while creating store"}},
});

// A const object at namespace scope is local to its source file by default. This extern
// declaration, seen first by the defining file, gives the object external linkage so that other
// files can name it. The object's file has to be linked in for the table to be registered; a
// linker may leave out a static library member that nothing refers to.
extern const l10n::FeatureTextRegistration kDashboardTextRegistration;

}  // namespace qiro::dashboard
