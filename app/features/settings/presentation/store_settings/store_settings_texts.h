/*
 * Keeps the wording of the settings screen and the listing card in one compile-time table, so that
 * code elsewhere names a text by its key and the language picks the column. The store settings
 * state uses the keys in two ways: it looks some up at once for its getters, and hands others to
 * the snack bar as keys. The registration source passes the same table on under its own name, so
 * an entry added here needs no further step to be part of it. Keys are plain strings, so renaming
 * one means changing the places that use it too.
 */
#pragma once
// The texts of the store settings screen (store card, address, business type,
// store shortcuts, tax line and its editor, receipt phone, invite code) and
// of the assistant listing card on the owner hub, in English and French.
// Registered as "settings.store" (store_settings_text_registration.cpp).
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::settings {

// Each entry is a key followed by its English and then its French text; swapping the two would
// still compile and show the wrong language. std::to_array takes the length from the list, so
// entries can be added without keeping a count, and inline lets several sources include the header
// while sharing one table. "<n>" is a placeholder that has to stay in both languages: with 12 the
// count entry reads "12 ratings" or "12 notes". Where a long text is split over two literals, the
// compiler joins them without a gap, so the space before the closing quote must stay.
inline constexpr auto kStoreSettingsTexts = std::to_array<l10n::FeatureText>({
    {"storeSetTitle", {"Store settings", "Paramètres de la boutique"}},
    {"storeSetNoStoreTitle", {"No active store", "Aucune boutique active"}},
    {"storeSetNoStoreMessage",
     {"Select or create a store to continue.", "Sélectionnez ou créez une boutique pour continuer."}},
    {"storeSetSwitch", {"Switch active store", "Changer de boutique active"}},
    {"storeSetAddStore", {"Add another store", "Ajouter une autre boutique"}},
    {"storeSetInviteCode", {"Invite Code", "Code d'invitation"}},
    {"storeSetInviteCopied", {"Invite code copied", "Code d'invitation copié"}},
    // ---- store card ----
    {"storeSetCategory", {"Category", "Catégorie"}},
    {"storeSetCity", {"City", "Ville"}},
    {"storeSetAccess", {"Access", "Accès"}},
    {"storeSetCategoryGrocery", {"Grocery", "Alimentation"}},
    {"storeSetCategoryElectronics", {"Electronics", "Électronique"}},
    {"storeSetCategoryClothing", {"Clothing", "Vêtements"}},
    {"storeSetCategoryCosmetics", {"Cosmetics", "Cosmétiques"}},
    {"storeSetCategoryPharmacy", {"Pharmacy", "Pharmacie"}},
    {"storeSetCategoryHardware", {"Hardware", "Quincaillerie"}},
    {"storeSetCategoryRestaurant", {"Restaurant", "Restaurant"}},
    {"storeSetCategoryBookshop", {"Bookshop", "Librairie"}},
    {"storeSetCategoryGeneral", {"General", "Général"}},
    {"storeSetAccessActive", {"Active", "Actif"}},
    {"storeSetAccessReadonly", {"Read-only", "Lecture seule"}},
    {"storeSetAccessPrimary", {"Primary", "Principal"}},
    // ---- address ----
    {"storeSetAddress", {"Address", "Adresse"}},
    {"storeSetAddressHint",
     {"e.g. Market Street, opposite the pharmacy", "ex. Rue du Marché, face à la pharmacie"}},
    {"storeSetAddressSaved", {"Address saved", "Adresse enregistrée"}},
    // ---- business type ----
    {"storeSetBusinessType", {"Business type", "Type d'activité"}},
    {"storeSetBusinessQuestion", {"What does this business sell?", "Que vend cette activité ?"}},
    {"storeSetBusinessRetail", {"Products only", "Produits uniquement"}},
    {"storeSetBusinessService", {"Services only", "Services uniquement"}},
    {"storeSetBusinessHybrid", {"Products and services", "Produits et services"}},
    {"storeSetBusinessUpdated", {"Business type updated", "Type d'activité mis à jour"}},
    // ---- tax line ----
    {"storeSetTaxTitle", {"Tax / VAT", "Taxe / TVA"}},
    {"storeSetTaxNotConfigured",
     {"Not configured, tap to add a tax line to receipts.",
      "Non configuré, appuyez pour ajouter une ligne de taxe aux reçus."}},
    {"storeSetTaxDialogTitle", {"Tax / VAT settings", "Paramètres de taxe / TVA"}},
    {"storeSetTaxExplanation",
     {"Tax is shown on receipts as inclusive (already part of the total). Stored on this device.",
      "La taxe est affichée sur les reçus comme incluse (déjà comprise dans le total). Stockée sur cet appareil."}},
    {"storeSetTaxLabel", {"Label", "Libellé"}},
    {"storeSetTaxLabelHint", {"VAT", "TVA"}},
    {"storeSetTaxRate", {"Rate", "Taux"}},
    {"storeSetTaxRemove", {"Remove", "Supprimer"}},
    {"storeSetTaxCancel", {"Cancel", "Annuler"}},
    {"storeSetTaxSave", {"Save", "Enregistrer"}},
    {"storeSetTaxRateError", {"Enter a rate between 0 and 100.", "Entrez un taux entre 0 et 100."}},
    {"storeSetTaxLabelError",
     {"Label is required when a rate is set.", "Le libellé est requis lorsqu'un taux est défini."}},
    // ---- receipt phone ----
    {"storeSetPhoneTitle", {"Show phone on receipts", "Afficher le téléphone sur les reçus"}},
    {"storeSetPhoneSubtitle",
     {"Print your phone number on shared receipts", "Imprimer votre numéro de téléphone sur les reçus partagés"}},
    // ---- assistant listing card (owner hub) ----
    {"agentListingTitle", {"List my shop on Qiro Assistant", "Référencer ma boutique sur l'Assistant Qiro"}},
    {"agentListingOn", {"Your stock can be recommended", "Votre stock peut être recommandé"}},
    {"agentListingOff", {"Your stock is not shown to customers", "Votre stock n'est pas montré aux clients"}},
    {"agentListingExplanation",
     {"Your goods can be recommended to customers who ask Qiro for what they need on WhatsApp.",
      "Vos articles peuvent être recommandés aux clients qui demandent à Qiro ce qu'ils cherchent sur WhatsApp."}},
    {"agentListingNoRatings", {"No ratings yet", "Pas encore de note"}},
    {"agentListingCount", {"<n> ratings", "<n> notes"}},
    {"agentListingRatingNote",
     {"Only buyers who completed a purchase can rate you. A better rating means you are recommended more often.",
      "Seuls les acheteurs ayant finalisé un achat peuvent vous noter. Une meilleure note signifie plus de "
      "recommandations."}},
    {"agentListingSaveFailed",
     {"Could not save that. Check your connection and try again.",
      "Enregistrement impossible. Verifiez votre connexion et reessayez."}},
});

}  // namespace qiro::settings
