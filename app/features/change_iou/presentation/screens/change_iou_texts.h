/*
 * Holds the screens' wording as one compile-time table, each row a key with its English text first
 * and its French text second. The same table serves two paths: C++ code looks a text up by key and
 * language, and the registration object passes the whole table on for the views. Keys are plain
 * strings repeated at the places that use them, so renaming one here means renaming it there too.
 */
#pragma once
// The texts of the change-IOU screens (issue, pending list, redeem), in
// English and French. Texts followed by a value end where the value goes.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::change_iou {

// Sentences with a value in them are split into pieces that the caller joins without adding
// blanks, so the blanks at the ends of the pieces belong to the text. The owed hint is
// iouHintOwedBefore, the formatted amount, then iouHintOwedAfter, which therefore opens with the
// full stop. The pieces let each language order its words freely: around a name, iouSettledBefore
// and iouSettledAfter give "Settled Ada's change" in English and "Monnaie de Ada réglée" in
// French. Both languages must keep the value in the same gap, since the joining order is the same
// for both.
inline constexpr auto kChangeIouTexts = std::to_array<l10n::FeatureText>({
    // Issue.
    {"iouIssueTitle", {"Give Change Later", "Rendre la monnaie plus tard"}},
    {"iouIssueSubtitle",
     {"Enter the customer's name and adjust the change amount.",
      "Entrez le nom du client et ajustez le montant de monnaie."}},
    {"iouAmountLabel", {"CHANGE AMOUNT", "MONTANT DE MONNAIE"}},
    {"iouHintManual", {"Set how much change to owe the customer.", "Définissez la monnaie à devoir au client."}},
    {"iouHintOwedBefore", {"Change owed: ", "Monnaie due : "}},
    {"iouHintOwedAfter", {". Adjust if giving partial.", ". Ajustez si vous rendez une partie."}},
    {"iouNameLabel", {"Customer Name", "Nom du client"}},
    {"iouGenerate", {"Generate Code", "Générer le code"}},
    {"iouMinimum", {"Minimum amount is ", "Le montant minimum est de "}},
    {"iouAboveOwed", {"Cannot exceed change owed: ", "Ne peut pas dépasser la monnaie due : "}},
    {"iouOwedSuffix", {" change owed", " de monnaie due"}},
    {"iouInstruction",
     {"Give this code to the customer. When they return, use it to retrieve their change.",
      "Donnez ce code au client. Lorsqu'il revient, utilisez-le pour retrouver sa monnaie."}},
    {"iouDone", {"Done", "Terminé"}},
    {"iouCodesExhausted",
     {"All 9,000 change codes of this store are in use. Settle some IOUs first.",
      "Les 9 000 codes de monnaie de cette boutique sont utilisés. Réglez d'abord des dettes de monnaie."}},
    // Pending list.
    {"iouPendingTitle", {"Pending Change", "Monnaie en attente"}},
    {"iouAdd", {"Add Change IOU", "Ajouter une dette de monnaie"}},
    {"iouTotalOwed", {"TOTAL OWED", "TOTAL DÛ"}},
    {"iouEmptyTitle", {"No pending change IOUs", "Aucune dette de monnaie en attente"}},
    {"iouEmptyMessage", {"All change has been settled", "Toute la monnaie a été réglée"}},
    {"iouIssuedPrefix", {"Issued: ", "Émis : "}},
    {"iouSettle", {"Settle", "Régler"}},
    {"iouSettledBefore", {"Settled ", "Monnaie de "}},
    {"iouSettledAfter", {"'s change", " réglée"}},
    {"iouConfirmTitle", {"Settle this change?", "Régler cette monnaie ?"}},
    {"iouConfirmBefore", {"Pay ", "Remettre "}},
    {"iouConfirmMiddle", {" to ", " à "}},
    {"iouConfirmAfter", {" and mark the IOU as settled? This cannot be undone.",
                         " et marquer la dette comme réglée ? Cette action est définitive."}},
    {"iouCancel", {"Cancel", "Annuler"}},
    // Redeem.
    {"iouRedeemTitle", {"Redeem Change Code", "Récupérer la monnaie"}},
    {"iouRedeemSubtitle", {"Enter the customer's 4-digit code", "Entrez le code client à 4 chiffres"}},
    {"iouFind", {"Find Code", "Trouver le code"}},
    {"iouMarkSettled", {"Mark as Settled", "Marquer comme réglé"}},
    {"iouSettledButton", {"Settled", "Réglé"}},
    {"iouSettleDenied",
     {"You are not allowed to settle change. Ask the owner.",
      "Vous n'êtes pas autorisé à régler la monnaie. Demandez au propriétaire."}},
    {"iouCodeChanged",
     {"The code was changed. Complete it to look it up again.",
      "Le code a été modifié. Complétez-le pour le rechercher à nouveau."}},
    {"iouNotFound",
     {"No pending code found. Check the number and try again.",
      "Aucun code en attente trouvé. Vérifiez le numéro et réessayez."}},
    {"iouChooseOne",
     {"More than one customer holds this code. Tap the one in front of you.",
      "Plusieurs clients ont ce code. Touchez celui qui est devant vous."}},
});

// Registered with the views' texts in change_iou_text_registration.cpp.
extern const l10n::FeatureTextRegistration kChangeIouTextRegistration;

}  // namespace qiro::change_iou
