/*
 * A constant table that gives each key of the assistant orders screen its English and its French
 * wording. Being inline constexpr, it is one object however many sources include it, and nothing
 * is built at start-up for the table itself. The registration beside it hands the whole table to
 * the views under the name "agent_orders", so a key renamed here must be renamed wherever it is
 * looked up.
 */
#pragma once
// The texts of the assistant orders screen, in English and French (the
// French without accents, as the assistant writes them). "%1" marks where a
// value goes.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::pos {

// The array's size is written out, so it changes with the entries: one entry too many does not
// compile, while one too few compiles and leaves an empty entry at the end. An entry with a
// placeholder needs it in both languages, or the value is lost in one of them. "agentUnknown" is
// the placeholder alone, so it shows the value it is given unchanged.
inline constexpr std::array<l10n::FeatureText, 26> kAgentOrderTexts{{
    {"agentTitle", {"Assistant orders", "Commandes de l'assistant"}},
    {"agentSearchHint", {"Reference, e.g. PHONE-7K2Q", "Reference, ex. PHONE-7K2Q"}},
    {"agentAll", {"All", "Toutes"}},
    {"agentAwaitingPayment", {"Awaiting payment", "En attente de paiement"}},
    {"agentHeld", {"Paid, awaiting collection", "Payee, a retirer"}},
    {"agentReleased", {"Collected and paid out", "Retiree et versee"}},
    {"agentRefunded", {"Refunded", "Remboursee"}},
    {"agentCancelled", {"Cancelled", "Annulee"}},
    {"agentDisputed", {"Disputed", "Litige"}},
    {"agentLoadFailed",
     {"Could not load orders. Check your connection and try again.",
      "Impossible de charger les commandes. Verifiez votre connexion et reessayez."}},
    {"agentTryAgain", {"Try again", "Reessayer"}},
    {"agentNoMatchTitle", {"No match", "Aucun resultat"}},
    {"agentNoMatchMessage",
     {"No order matches that reference. Check the code with the buyer.",
      "Aucune commande ne correspond a cette reference. Verifiez le code avec l'acheteur."}},
    {"agentEmptyTitle", {"No orders yet", "Aucune commande"}},
    {"agentEmptyMessage",
     {"When someone buys one of your phones through the WhatsApp assistant, it appears here.",
      "Quand quelqu'un achete un de vos telephones via l'assistant WhatsApp, la commande apparait ici."}},
    {"agentNote",
     {"Orders placed by customers texting Qiro. Search the reference a buyer reads out to you at the counter.",
      "Commandes passees par les clients qui ecrivent a Qiro. Cherchez la reference que l'acheteur vous donne au "
      "comptoir."}},
    {"agentYouReceive", {"You receive %1", "Vous recevez %1"}},
    {"agentCommission", {"%1 is the Qiro commission on this sale.", "%1 est la commission Qiro sur cette vente."}},
    {"agentCallBuyer", {"Call buyer", "Appeler l'acheteur"}},
    {"agentPaid", {"Paid %1", "Payee le %1"}},
    {"agentCollected", {"Collected %1", "Retiree le %1"}},
    {"agentHoldsUntil", {"Holds until %1", "Reservee jusqu'au %1"}},
    {"agentNoDialer", {"No app to call %1: dial it by hand.", "Aucune application pour appeler %1 : composez-le."}},
    {"agentBrokenCard", {"This order cannot be shown.", "Cette commande ne peut pas etre affichee."}},
    {"agentSearch", {"Search", "Rechercher"}},
    {"agentUnknown", {"%1", "%1"}},
}};

}  // namespace qiro::pos
