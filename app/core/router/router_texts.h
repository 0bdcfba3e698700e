#pragma once
// The texts of the router's own pages, the sidebar and the legal screens, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::router {

inline constexpr auto kRouterTexts = std::to_array<l10n::FeatureText>({
    // Page not found
    {"routerPageNotFound", {"Page not found", "Page introuvable"}},
    {"routerGoToDashboard", {"Go to Dashboard", "Aller au tableau de bord"}},
    // The placeholder of a screen that this build does not have yet.
    {"routerPlaceholderMessage",
     {"This screen is not available in this version yet.", "Cet écran n'est pas encore disponible dans cette version."}},
    // Sidebar
    {"routerNavDashboard", {"Dashboard", "Tableau de bord"}},
    {"routerNavPos", {"Point of Sale", "Point de Vente"}},
    {"routerNavInventory", {"Inventory", "Inventaire"}},
    {"routerNavTransactions", {"Transactions", "Transactions"}},
    {"routerNavAnalytics", {"Analytics", "Analyses"}},
    {"routerNavCustomers", {"Customers", "Clients"}},
    {"routerNavAgentOrders", {"Assistant orders", "Commandes de l'assistant"}},
    {"routerNavSwap", {"Swap", "Troc"}},
    {"routerNavVoiceIntake", {"Add stock by voice", "Ajouter du stock à la voix"}},
    {"routerNavInvoices", {"Invoices", "Factures"}},
    {"routerNavCredits", {"Outstanding Credits", "Crédits en attente"}},
    {"routerNavPendingIous", {"Pending IOUs", "Dettes de monnaie en attente"}},
    {"routerNavExpenses", {"Expenses", "Dépenses"}},
    {"routerNavEmployees", {"Employees", "Employés"}},
    {"routerNavServices", {"Services", "Services"}},
    {"routerNavJobs", {"Jobs", "Travaux"}},
    {"routerNavCommissions", {"Commissions", "Commissions"}},
    {"routerNavMyActivity", {"My Activity", "Mon activité"}},
    {"routerNavAchievements", {"Achievements", "Réalisations"}},
    {"routerNavSettings", {"Settings", "Paramètres"}},
    {"routerProductName", {"Qiro", "Qiro"}},
    // Legal screens
    {"routerLegalLastUpdated", {"Last updated: %1", "Dernière mise à jour : %1"}},
});

// The table's registration with the views' texts (router_texts.cpp).
extern const l10n::FeatureTextRegistration kRouterTextRegistration;

}  // namespace qiro::router
