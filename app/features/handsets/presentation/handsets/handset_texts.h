#pragma once
// The texts of the add-handsets sheet and the product units panel, in
// English and French. The sheet's French keeps the shop's own unaccented
// wording.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::inventory {

inline constexpr std::array<l10n::FeatureText, 22> kHandsetTexts{{
    // Add-handsets sheet
    {"handsetsTitle", {"Add handsets", "Ajouter des telephones"}},
    // %1: how many handsets were added since the sheet opened
    {"handsetsAddedBadge", {"%1 added", "%1 ajoute(s)"}},
    // %1: the product's name
    {"handsetsExplainSealed",
     {"These are sealed, so everything but the IMEI is copied from %1.",
      "Ils sont scelles, donc tout sauf l'IMEI est copie depuis %1."}},
    {"handsetsExplainUsed",
     {"Used phones differ, so what a buyer is told is asked for each one. The rest is copied from %1.",
      "Les telephones d'occasion different, donc ce qu'on dit a l'acheteur est demande pour chacun. Le reste est "
      "copie depuis %1."}},
    {"handsetsDiffersHeading", {"What differs between them?", "Qu'est-ce qui change d'un a l'autre ?"}},
    {"handsetsDiffersHint",
     {"Pick only what changes from one phone to the next. Everything else is entered once and copied.",
      "Choisissez seulement ce qui change d'un telephone a l'autre. Le reste est saisi une fois et copie."}},
    {"handsetsSellingPrice", {"Selling price", "Prix de vente"}},
    {"handsetsImeiHint", {"356938035643801", "356938035643801"}},
    {"handsetsImeiInvalid", {"An IMEI is 15 digits.", "Un IMEI comporte 15 chiffres."}},
    {"handsetsImeiKnown", {"That IMEI is already in your stock.", "Cet IMEI est deja dans votre stock."}},
    {"handsetsImeiBlocked",
     {"The phone coming in is reported stolen or barred.", "Le téléphone qui entre est signalé volé ou bloqué."}},
    {"handsetsNoRight",
     {"You do not have permission to manage stock.", "Vous n'avez pas l'autorisation de gérer le stock."}},
    {"handsetsAddFailed", {"Could not add that one. Try again.", "Impossible d'ajouter celui-ci. Reessayez."}},
    {"handsetsAddNext", {"Add and scan next", "Ajouter et scanner le suivant"}},
    {"handsetsAddedHeading", {"Added this session", "Ajoutes maintenant"}},
    {"handsetsRemove", {"Remove", "Retirer"}},
    // %1: the IMEI of the handset taken back out
    {"handsetsRemoved", {"Removed %1", "%1 retire"}},
    {"handsetsDone", {"Done", "Termine"}},
    // Units panel
    {"unitsPanelTitle", {"Individual devices", "Appareils individuels"}},
    // %1: a count of handsets
    {"unitsInStock", {"%1 in stock", "%1 en stock"}},
    {"unitsAddHandsets", {"Add handsets", "Ajouter des telephones"}},
    {"unitsMultipleConditions", {"Multiple conditions available", "Plusieurs états disponibles"}},
}};

extern const l10n::FeatureTextRegistration kHandsetTextRegistration;

}  // namespace qiro::inventory
