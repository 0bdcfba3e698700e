/*
 * Supplies the wording of the add-product form as one compile-time table that pairs a string key
 * with its English and French text. The table holds data and no lookup code: the feature's
 * registration object receives it under the name "inventory.add_product", and texts are then asked
 * for by key. Many entries are whole labels, hints or messages, while others are pieces that get
 * joined around a number, a name or an amount at run time. Since keys are plain strings, the
 * compiler does not notice when a key is renamed here but not where it is used.
 */
#pragma once
// The texts of the add-product form, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::inventory {

// Each entry is a key followed by the English text, then the French one; swapping the two compiles
// but shows the wrong language. The size 63 has to follow the list: one entry more than that does
// not compile. Spaces, quotes and brackets at the edge of a piece belong to the sentence, so
// trimming them glues words together. " of " between 2 and 5 gives "2 of 5", and "Total profit ("
// with 12 and " units)" gives "Total profit (12 units)". French pieces carry their own spacing and
// guillemets, as in "Un produit nommé « " before the name and " » existe déjà" after it.
inline constexpr std::array<l10n::FeatureText, 63> kAddProductTexts{{
    {"addProductTitle", {"Add Product", "Ajouter un produit"}},
    {"addProductOf", {" of ", " sur "}},
    {"addProductNameSection", {"Product name", "Nom du produit"}},
    {"addProductSearchHint",
     {"Search global products or type custom name...", "Rechercher des produits ou saisir un nom personnalisé..."}},
    {"addProductMarketPrice", {"Market Price", "Prix du marché"}},
    {"addProductAverage", {"Average", "Moyenne"}},
    {"addProductSuggested", {"Suggested", "Suggéré"}},
    {"addProductRange", {"Range: ", "Fourchette : "}},
    {"addProductBasedOn", {" (based on ", " (selon "}},
    {"addProductRecords", {" records)", " relevés)"}},
    {"addProductImage", {"Product Image", "Image du produit"}},
    {"addProductImageCaption",
     {"Optional, helps find products faster in the POS", "Facultatif, aide à trouver les produits plus vite au POS"}},
    {"addProductTrackStock", {"Track stock quantity", "Suivre la quantité en stock"}},
    {"addProductUntrackedCaption",
     {"Turn off for products you never run out of (services, made-to-order, unlimited stock). No quantity needed, "
      "always available in sales.",
      "Désactivez pour les produits que vous n'êtes jamais en rupture (services, sur commande, stock illimité). "
      "Aucune quantité requise, toujours disponible à la vente."}},
    {"addProductPricing", {"Pricing", "Tarification"}},
    {"addProductUnitCost", {"Unit cost price", "Prix de revient unitaire"}},
    {"addProductUnitCostHint", {"What you pay per unit", "Ce que vous payez par unité"}},
    {"addProductBulkCost", {"Total cost (bulk purchase)", "Coût total (achat en gros)"}},
    {"addProductBulkCostHint", {"How much did you pay for the batch?", "Combien avez-vous payé pour le lot ?"}},
    {"addProductOneByOne", {"Added one by one", "Ajoutes un par un"}},
    {"addProductOneByOneText",
     {"Phones are counted by IMEI, not by quantity. Save this one, then use Add handsets to record the rest of the "
      "batch. Each gets its own IMEI, condition and battery, so you can tell a customer exactly which phone they are "
      "getting.",
      "Les telephones se comptent par IMEI, pas par quantite. Enregistrez celui-ci, puis utilisez Ajouter des "
      "telephones pour le reste du lot. Chacun a son IMEI, son etat et sa batterie, vous pouvez donc dire au client "
      "exactement quel telephone il recoit."}},
    {"addProductQuantity", {"Quantity", "Quantité"}},
    {"addProductQuantityHint", {"How many units in the batch?", "Combien d'unités dans le lot ?"}},
    {"addProductCostPerUnitChip", {"Cost per unit: ", "Coût par unité : "}},
    {"addProductSelling", {"Selling price (per unit)", "Prix de vente (par unité)"}},
    {"addProductSellingHint", {"How much will you sell each unit?", "À combien vendrez-vous chaque unité ?"}},
    {"addProductProfitBreakdown", {"Profit Breakdown", "Détail du profit"}},
    {"addProductLossWarning", {"Loss Warning", "Avertissement de perte"}},
    {"addProductCostPerUnit", {"Cost per unit", "Coût par unité"}},
    {"addProductSellingPrice", {"Selling Price", "Prix de vente"}},
    {"addProductProfitPerUnit", {"Profit per unit", "Profit par unité"}},
    {"addProductTotalProfit", {"Total profit (", "Profit total ("}},
    {"addProductUnits", {" units)", " unités)"}},
    {"addProductMargin", {"Margin", "Marge"}},
    {"addProductMinimum", {"Min selling price (optional)", "Prix de vente minimum (facultatif)"}},
    {"addProductMinimumHint", {"Lowest price a salesperson may sell at", "Prix le plus bas qu'un vendeur peut pratiquer"}},
    {"addProductStockSettings", {"Stock Settings", "Paramètres de stock"}},
    {"addProductThreshold", {"Low Stock Alert At", "Alerte stock faible à"}},
    {"addProductThresholdHint", {"Alert when stock drops below", "Alerter quand le stock descend sous"}},
    {"addProductExpiry", {"Expiry date (optional)", "Date d'expiration (facultatif)"}},
    {"addProductExpiryNotSet", {"Not set", "Non définie"}},
    {"addProductClear", {"Clear", "Effacer"}},
    {"addProductCancel", {"Cancel", "Annuler"}},
    {"addProductOk", {"OK", "OK"}},
    {"addProductCategory", {"Category", "Catégorie"}},
    {"addProductCategoryHint", {"e.g. Beverages", "ex. Boissons"}},
    {"addProductChooseCategory", {"Choose a category", "Choisir une catégorie"}},
    {"addProductUnit", {"Unit", "Unité"}},
    {"addProductUnitHint", {"e.g. pcs, kg", "ex. pcs, kg"}},
    {"addProductSave", {"Save Product", "Enregistrer le produit"}},
    {"addProductNameRequired", {"Product name is required", "Le nom du produit est requis"}},
    {"addProductRequired", {"Required", "Obligatoire"}},
    {"addProductMustBePositive", {"Must be > 0", "Doit être > 0"}},
    {"addProductCannotExceed", {"Cannot exceed selling price", "Ne peut pas dépasser le prix de vente"}},
    {"addProductFillCategoryFields",
     {"Fill the highlighted category fields first", "Remplissez d'abord les champs en surbrillance"}},
    {"addProductNoStore", {"No store selected", "Aucune boutique sélectionnée"}},
    {"addProductDuplicateBefore", {"A product named \"", "Un produit nommé « "}},
    {"addProductDuplicateAfter", {"\" already exists in this store.", " » existe déjà dans cette boutique."}},
    {"addProductSaveFailed",
     {"Failed to save product locally. Please try again.",
      "Échec de l'enregistrement local du produit. Veuillez réessayer."}},
    {"addProductProduct", {"Product", "Produit"}},
    {"addProductSaved", {" saved. Syncing in background.", " enregistré. Synchronisation en arrière-plan."}},
    {"addProductNoPermission", {"No permission", "Accès non autorisé"}},
    {"addProductNoPermissionBody",
     {"You do not have permission to manage stock.", "Vous n'avez pas l'autorisation de gérer le stock."}},
}};

}  // namespace qiro::inventory
