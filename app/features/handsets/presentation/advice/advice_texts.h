/*
 * Holds a compile-time table that ties each text key to its English wording, then its French one,
 * and declares the object that registers the table. The table is inline, so every source file that
 * includes it shares one definition. The registration is declared `extern` because a
 * namespace-scope const would otherwise be private to its source file; its definition picks up the
 * external linkage by including this header. A changed key has to be changed wherever a view looks
 * it up, since keys are plain strings the compiler cannot check.
 */
#pragma once
// The texts of the stock advice screens (stale stock, what's in stock, the
// answer sheet) and of the valuation breakdown card, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::inventory {

// The size is written out and has to follow the list: a 41st entry does not compile until the 40
// is raised. Several entries are fragments to be put around a number, so their leading and
// trailing spaces matter: "Phones past " + 60 + " days with a suggested price cut appear here."
// Both languages share the same split, so a rewording must keep the number in the same place in
// each. "Mint" and "Impeccable" also stand as literals in `StockAdvisoryState::models`; change
// them together.
inline constexpr std::array<l10n::FeatureText, 40> kAdviceTexts{{
    // Stale stock
    {"adviceStaleTitle", {"Sitting too long", "En stock depuis trop longtemps"}},
    {"adviceStaleIntro",
     {"Phones that have been on the shelf too long, and what to do about them.",
      "Téléphones en rayon depuis trop longtemps, et quoi en faire."}},
    {"adviceStaleAfter", {"After", "Au-delà de"}},
    {"adviceStaleTiedUp", {"Tied up in slow stock", "Immobilisé en stock lent"}},
    {"adviceStaleEmptyTitle", {"Nothing is sitting too long", "Rien ne traîne trop longtemps"}},
    {"adviceStaleEmptyBefore", {"Phones past ", "Les téléphones au-delà de "}},
    {"adviceStaleEmptyAfter",
     {" days with a suggested price cut appear here.", " jours avec une baisse conseillée apparaissent ici."}},
    {"adviceStaleDays", {" days on the shelf", " jours en rayon"}},
    {"adviceStaleKeep", {"Keep the price", "Garder le prix"}},
    {"adviceStaleDrop", {"Drop the price", "Baisser le prix"}},
    {"adviceStalePriceUpdated", {"Price updated", "Prix mis à jour"}},
    {"adviceNoPermissionTitle", {"No permission", "Accès non autorisé"}},
    {"adviceNoPermissionBody",
     {"You do not have permission to manage stock.", "Vous n'avez pas l'autorisation de gérer le stock."}},
    {"adviceOneAvailable", {"1 available", "1 disponible"}},
    {"adviceManyAvailable", {" available", " disponibles"}},
    // What's in stock
    {"adviceStockTitle", {"What's in stock", "Ce qu'il y a en stock"}},
    {"adviceStockIntro",
     {"Answer a customer without walking to the shelf.", "Répondez à un client sans aller jusqu'au rayon."}},
    {"adviceStockSearchHint",
     {"Search a phone, colour or IMEI", "Rechercher un téléphone, une couleur ou un IMEI"}},
    {"adviceStockNoMatch", {"Nothing matches that", "Aucun résultat"}},
    {"adviceStockEmptyTitle", {"No individual phones in stock yet", "Aucun téléphone individuel en stock"}},
    {"adviceStockEmptyBody",
     {"Phones you take in with an IMEI show up here, grouped by model.",
      "Les téléphones repris avec un IMEI apparaissent ici, regroupés par modèle."}},
    {"adviceStockSeveralConditions", {"Several conditions", "Plusieurs états"}},
    {"adviceStockSend", {"Send on WhatsApp", "Envoyer sur WhatsApp"}},
    {"adviceStockMint", {"Mint", "Impeccable"}},
    // Answer sheet
    {"adviceSheetTitle", {"Ready to send", "Prêt à envoyer"}},
    {"adviceSheetNumberLabel", {"Customer's WhatsApp number", "Numéro WhatsApp du client"}},
    {"adviceSheetNumberHint", {"With country code, e.g. ", "Avec indicatif, ex. "}},
    {"adviceSheetNumberSample", {"237699000000", "237699000000"}},
    {"adviceSheetOpenChat", {"Open chat", "Ouvrir la discussion"}},
    {"adviceSheetCopy", {"Copy answer", "Copier la réponse"}},
    {"adviceSheetCopied", {"Answer copied", "Réponse copiée"}},
    // Valuation breakdown card
    {"adviceValuationHow", {"How this was worked out", "Comment ce montant est calculé"}},
    {"adviceValuationConfidence", {"Confidence", "Fiabilité"}},
    {"adviceValuationGood", {"Good", "Bonne"}},
    {"adviceValuationFair", {"Fair", "Correcte"}},
    {"adviceValuationLow", {"Low, few comparable sales", "Faible, peu de ventes comparables"}},
    {"adviceValuationBasedOn", {"Based on ", "Basé sur "}},
    {"adviceValuationSales", {" in-network sales", " ventes du réseau"}},
    {"adviceValuationWhatYouPay", {"What you pay", "Ce que vous payez"}},
    {"adviceValuationYouOffer", {"You offer", "Vous proposez"}},
}};

// Registered with the views' texts in advice_text_registration.cpp.
extern const l10n::FeatureTextRegistration kAdviceTextRegistration;

}  // namespace qiro::inventory
