#pragma once
// The texts of the expense screen and its sheet, in English and French,
// as written for this screen (some French texts are without accents).
// "Description" is the same word in both languages.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::expenses {

inline constexpr const char* kExpenseDescriptionHint = "Description";

inline constexpr auto kExpenseTexts = std::to_array<l10n::FeatureText>({
    {"expTitle", {"Expenses", "Dépenses"}},
    {"expEmptyTitle", {"No expenses recorded", "Aucune dépense enregistrée"}},
    {"expEmptyMessage", {"Track your business expenses here.", "Suivez les dépenses de votre boutique ici."}},
    {"expAdd", {"Add Expense", "Ajouter une depense"}},
    {"expEdit", {"Edit expense", "Modifier la depense"}},
    {"expThisMonth", {"This Month", "Ce mois"}},
    {"expDescription", {kExpenseDescriptionHint, kExpenseDescriptionHint}},
    // Followed by the currency symbol and ")".
    {"expAmountBefore", {"Amount (", "Montant ("}},
    {"expSave", {"Save", "Enregistrer"}},
    {"expDelete", {"Delete Expense", "Supprimer la dépense"}},
    {"expDeleteQuestion",
     {"Delete this expense? Your profit figures will be recalculated without it.",
      "Supprimer cette depense ? Vos chiffres de benefice seront recalcules sans elle."}},
    {"expCancel", {"Cancel", "Annuler"}},
    {"expDeleteConfirm", {"Delete", "Supprimer"}},
    {"expInvalidAmount", {"Please enter a valid amount", "Veuillez entrer un montant valide"}},
    {"expUpdated", {"Expense updated", "Depense modifiee"}},
    {"expDeleted", {"Expense deleted", "Depense supprimee"}},
    // Category labels, by key.
    {"expCat_rent", {"Rent", "Loyer"}},
    {"expCat_electricity", {"Electricity", "Électricité"}},
    {"expCat_transport", {"Transport", "Transport"}},
    {"expCat_salaries", {"Salaries", "Salaires"}},
    {"expCat_supplies", {"Supplies", "Fournitures"}},
    {"expCat_other", {"Other", "Autre"}},
});

}  // namespace qiro::expenses
