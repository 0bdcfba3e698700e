/*
 * A constant table with the wording of the sale-completed screen, found by key. The state reads it
 * directly for its item count, and the registration hands the same table to the views as
 * "sale_completed".
 */
#pragma once
// The texts of the sale-completed screen, in English and French. "%1" marks
// where a value goes.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::pos {

// The size follows the entries and must be changed with them. "saleDoneItems" is filled with the
// item count, so 3 reads "3 items" or "3 articles".
inline constexpr std::array<l10n::FeatureText, 11> kSaleCompletedTexts{{
    {"saleDoneTitle", {"Sale completed!", "Vente réussie !"}},
    {"saleDoneGrandTotal", {"Grand Total", "Total général"}},
    {"saleDoneItems", {"%1 items", "%1 articles"}},
    {"saleDoneSynced", {"Synced", "Synchronisé"}},
    {"saleDoneOffline",
     {"Sale saved offline. Will sync when online.", "Vente enregistrée hors ligne. Se synchronisera plus tard."}},
    {"saleDoneNewSale", {"New Sale", "Nouvelle vente"}},
    {"saleDoneShare", {"Share Receipt", "Partager le reçu"}},
    {"saleDoneDashboard", {"Back to dashboard", "Retour au tableau de bord"}},
    {"saleDoneIou", {"Issue Change IOU", "Émettre une dette de monnaie"}},
    {"saleDoneCredit", {"Record Credit", "Enregistrer un crédit"}},
    {"saleDoneShareFailed", {"Could not generate receipt. Try again.", "Impossible de générer le reçu. Réessayez."}},
}};

}  // namespace qiro::pos
