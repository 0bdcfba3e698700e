/*
 * Holds the wording as one table searched by key. The status and warranty keys are also written as
 * literals in passport_card_data.cpp, which puts them in the card map and resolves them through
 * l10n::featureText, so renaming one here means renaming it there. The compiler does not compare
 * the two.
 */
#pragma once
// The texts of the passport lookup screen and the device passport card, in
// English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::inventory {

// Being inline, the table has one definition however many files include it. The size is written by
// hand and must follow the entries: one too many fails to compile, while one too few leaves a
// blank entry at the end. A text with %1 needs it in both languages, because passportWarrantyText
// fills the number in whichever one was chosen.
inline constexpr std::array<l10n::FeatureText, 26> kPassportTexts{{
    // Lookup screen
    {"passportLookupTitle", {"Find a device", "Trouver un appareil"}},
    {"passportLookupIntro",
     {"Search by IMEI, customer phone or receipt number. No paper receipt needed.",
      "Recherchez par IMEI, téléphone du client ou numéro de reçu. Aucun reçu papier nécessaire."}},
    {"passportLookupHint", {"IMEI, phone number or receipt no.", "IMEI, numéro de téléphone ou n° de reçu"}},
    {"passportLookupSearch", {"Search", "Rechercher"}},
    {"passportNotFoundTitle", {"No device found for that", "Aucun appareil trouvé"}},
    {"passportNotFoundMessage",
     {"If the phone has never passed through a Qiro shop, take it in as a new device instead.",
      "Si le téléphone n'est jamais passé par une boutique Qiro, enregistrez-le comme nouvel appareil."}},
    // Card
    {"passportCardDefaultTitle", {"Device passport", "Passeport de l'appareil"}},
    {"passportBlockedBanner",
     {"This device is blocked. It cannot be swapped or claim warranty.",
      "Cet appareil est bloqué. Il ne peut être ni échangé ni couvert par une garantie."}},
    {"passportStatusActive", {"With customer", "Chez le client"}},
    {"passportStatusInStock", {"In stock", "En stock"}},
    {"passportStatusSwapped", {"Swapped", "Échangé"}},
    {"passportStatusResold", {"Resold", "Revendu"}},
    {"passportStatusBlocked", {"Blocked", "Bloqué"}},
    {"passportStatusWrittenOff", {"Removed from stock", "Retiré du stock"}},
    // %1: whole days left
    {"passportWarrantyValid", {"Warranty valid, %1 days left", "Garantie valide, %1 jours restants"}},
    {"passportWarrantyNone", {"No warranty on record", "Aucune garantie enregistrée"}},
    {"passportWarrantyExpired", {"Warranty expired", "Garantie expirée"}},
    {"passportWarrantyNetwork", {"Qiro network warranty", "Garantie réseau Qiro"}},
    {"passportWarrantyShop", {"Honoured by the shop", "Accordée par la boutique"}},
    {"passportNoHistoryTitle", {"No Qiro history", "Aucun historique Qiro"}},
    {"passportNoHistoryMessage",
     {"This device came from outside the network. Anything before it reached a Qiro shop is unverified.",
      "Cet appareil vient de l'extérieur du réseau. Tout ce qui précède son arrivée chez Qiro n'est pas vérifié."}},
    {"passportExternalReceipt", {"External receipt", "Reçu externe"}},
    {"passportSoldBy", {"Sold by", "Vendu par"}},
    {"passportSoldOn", {"Sold on", "Vendu le"}},
    {"passportCurrentOwner", {"Current owner", "Propriétaire actuel"}},
    {"passportHistory", {"History", "Historique"}},
}};

// A const at namespace scope is private to its source file by default; this extern declaration,
// seen before the definition, gives the registration external linkage so that other files can
// refer to it.
extern const l10n::FeatureTextRegistration kPassportTextRegistration;

}  // namespace qiro::inventory
