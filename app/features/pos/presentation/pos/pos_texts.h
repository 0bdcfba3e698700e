/*
 * Holds a compile-time table that pairs a string key with its English and French wording, in that
 * order. The whole table is handed to a `FeatureTextRegistration` under the name "pos", while
 * `PosState` asks for single entries by key and fills their markers with `arg`, as `cartCountText`
 * does with "posItems". Keys are plain strings on both sides, so renaming one here means changing
 * each place that spells it, with no compile error for a missed one. The data is constant and
 * holds no state, so wording can change without touching the screen's logic as long as keys and
 * markers stay.
 */
#pragma once
// The texts of the point-of-sale screen, its sheets and dialogs, in English
// and French. "%1" marks where a value goes.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::pos {

// The size is written by hand and must follow the rows: one row more than 70 does not compile,
// while one row fewer is not rejected for being short, since the language initialises the leftover
// element from empty braces. Both languages of a row need the same markers, because the caller
// passes the same arguments whichever language is picked. `QString::arg` replaces the
// lowest-numbered marker left, so "posItems" with 3 gives "3 items" or "3 articles", and
// "posStockLeft" needs two values, "%1" first. `inline` lets several sources include this header
// and share one array.
inline constexpr std::array<l10n::FeatureText, 70> kPosTexts{{
    // Frame and catalogue
    {"posTitle", {"Point of Sale", "Point de Vente"}},
    {"posSearchHint", {"Search products...", "Rechercher des produits..."}},
    {"posModeProducts", {"Inventory", "Inventaire"}},
    {"posModeServices", {"Services", "Services"}},
    {"posNoStore", {"No store selected", "No store selected"}},
    {"posRetry", {"Retry", "Réessayer"}},
    {"posNoProducts", {"No products in stock", "Aucun produit en stock"}},
    {"posPullProgress", {"Loading products… %1 received", "Chargement des produits… %1 reçus"}},
    {"posNoMatch", {"No products match", "Aucun produit correspondant"}},
    {"posAddProduct", {"Add Product", "Ajouter un produit"}},
    {"posStockLeft", {"%1 %2 left", "%1 %2 restants"}},
    {"posPieces", {"pcs", "pcs"}},
    {"posHeld", {"%1 held for invoices", "%1 réservés pour des factures"}},
    {"posCheckoutFailed",
     {"Could not save this sale. Please try again.", "Impossible d'enregistrer cette vente. Veuillez réessayer."}},
    {"posNothingLeft",
     {"Nothing left to sell: the stock is held for invoices.",
      "Plus rien à vendre : le stock est réservé pour des factures."}},
    // Services
    {"posNoServices", {"No services yet", "Aucun service pour le moment"}},
    {"posPriceOnRequest", {"Price on request", "Prix sur demande"}},
    {"posServicePriceLabel", {"Price (%1)", "Prix (%1)"}},
    {"posAddService", {"Add service", "Ajouter un service"}},
    {"posCancel", {"Cancel", "Annuler"}},
    // Handset picker
    {"posChooseDevice", {"Choose the device", "Choisir l'appareil"}},
    {"posChooseDeviceHint",
     {"Pick the exact handset the customer is taking, so its warranty and history follow them.",
      "Sélectionnez le téléphone exact que le client emporte, pour que sa garantie et son historique le suivent."}},
    // Price sheet
    {"posChoosePrice", {"Choose price", "Choisir le prix"}},
    {"posSellingPrice", {"Selling Price", "Prix de vente"}},
    {"posMinimumPrice", {"Minimum price", "Prix minimum"}},
    {"posMinimumPriceError", {"Minimum price: %1", "Prix minimum : %1"}},
    {"posCustomPrice", {"Custom price", "Prix personnalisé"}},
    {"posAddToCart", {"Add to Cart", "Ajouter au panier"}},
    // Cart panel
    {"posCart", {"Cart", "Panier"}},
    {"posItems", {"%1 items", "%1 articles"}},
    {"posClearCart", {"Clear Cart", "Vider le panier"}},
    {"posMinimiseCart", {"Minimise cart", "Réduire le panier"}},
    {"posExpandCart", {"Expand cart", "Agrandir le panier"}},
    {"posCartEmpty", {"Your cart is empty", "Votre panier est vide"}},
    {"posSubtotal", {"Subtotal", "Sous-total"}},
    {"posAddDiscount", {"Add Discount", "Ajouter une remise"}},
    {"posDiscount", {"Discount", "Remise"}},
    {"posGrandTotal", {"Grand Total", "Total général"}},
    {"posAddCustomer", {"Add customer (optional)", "Ajouter un client (facultatif)"}},
    {"posCompleteSale", {"Complete Sale", "Finaliser la vente"}},
    // Discount sheet
    {"posDiscountNotAllowed",
     {"You are not allowed to give discounts. Ask the owner.",
      "Vous n'êtes pas autorisé à faire des remises. Demandez au propriétaire."}},
    {"posApplyDiscountTitle", {"Apply Discount / Bargain", "Appliquer remise / négociation"}},
    {"posPercent", {"Percent", "Pourcentage"}},
    {"posFixed", {"Fixed (%1)", "Fixe (%1)"}},
    {"posPercentHint", {"e.g. 10", "e.g. 10"}},
    {"posFixedHint", {"e.g. 500", "e.g. 500"}},
    {"posClear", {"Clear", "Effacer"}},
    {"posApply", {"Apply", "Appliquer"}},
    {"posDiscountTooLarge",
     {"Discount too large, the total can't fall below the minimum price. Maximum discount: %1.",
      "Remise trop élevée, le total ne peut pas descendre sous le prix minimum. Remise maximale : %1."}},
    {"posNoDiscountRoom",
     {"No discount allowed, none of these items have bargaining room below their minimum price.",
      "Aucune remise possible, aucun de ces articles n'a de marge de négociation sous son prix minimum."}},
    {"posBelowMinimumTitle", {"Below the minimum price", "En dessous du prix minimum"}},
    {"posBelowMinimumText",
     {"This takes the sale %1 under the lowest price set for these items. The shop earns less than it planned on "
      "this one. Give it anyway?",
      "Cette remise descend de %1 sous le prix le plus bas fixé pour ces articles. La boutique gagne moins que "
      "prévu sur cette vente. Accorder quand même ?"}},
    {"posGiveAnyway", {"Give it anyway", "Accorder quand même"}},
    // Customer sheet
    {"posCustomerHint", {"Customer name", "Nom du client"}},
    {"posDone", {"Done", "Terminé"}},
    // Payment-method sheet
    {"posHowPaid", {"How were you paid?", "Comment avez-vous été payé ?"}},
    {"posPaymentHint",
     {"Tap how the customer paid. You can see the split in Reports.",
      "Touchez le mode de paiement du client. Le détail est dans les rapports."}},
    {"posPaymentNoteHint", {"What was it? e.g. cheque, voucher", "C'était quoi ? ex. chèque, bon"}},
    {"posConfirm", {"Confirm", "Confirmer"}},
    {"posBack", {"Back", "Retour"}},
    // Quantity sheet
    {"posQuantity", {"Quantity", "Quantité"}},
    {"posSettings", {"Settings", "Paramètres"}},
    {"posEdit", {"Edit", "Modifier"}},
    {"posStandard", {"Standard", "Standard"}},
    {"posPaymentCash", {"Cash", "Espèces"}},
    {"posPaymentMtn", {"MTN Mobile Money", "MTN Mobile Money"}},
    {"posPaymentOrange", {"Orange Money", "Orange Money"}},
    {"posPaymentBank", {"Bank transfer", "Virement bancaire"}},
    {"posPaymentOther", {"Other", "Autre"}},
    {"posStock", {"Stock: %1", "Stock : %1"}},
}};

}  // namespace qiro::pos
