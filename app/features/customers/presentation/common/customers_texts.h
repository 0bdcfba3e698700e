/*
 * Gives the customer, credit sale, payment, credit book and profile screens their wording from one
 * compile-time table. The screen states name a row by its key, either through their text lookup,
 * as in text("custUnknown"), or through a snack message, as with custInvalidAmount. A key is thus
 * shared between this table and its callers, and a rename has to be made on both sides. Texts with
 * a marker are completed by the caller after the lookup: the caption "Amount (%1)" receives the
 * currency symbol and "owes %1" a formatted amount.
 */
#pragma once
// The texts of the customer and credit screens, in English and French. "%1"
// marks where a value goes.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::customers {

// Each row is a key followed by its English and then its French text; swapping the two would show
// the wrong language. std::to_array takes the length from the rows, so a new row needs no count to
// be adjusted. A marker has to stand in both languages, or the value is lost in one of them;
// custReceiptSubject needs both %1 and %2. The leading space in custCountSuffix and
// custCountSuffixOne is part of the text. custNoBirthday also serves the profile as the dash for a
// settled IOU that has no settlement time.
inline constexpr auto kCustomersTexts = std::to_array<l10n::FeatureText>({
    // shared
    {"custNoPermission", {"No permission", "Accès non autorisé"}},
    {"custCash", {"Cash", "Espèces"}},
    {"custMtn", {"MTN Mobile Money", "MTN Mobile Money"}},
    {"custOrange", {"Orange Money", "Orange Money"}},
    {"custGenericError", {"Something went wrong. Try again", "Une erreur est survenue. Réessayer"}},
    {"custPhoneTaken",
     {"Another customer of this store already has this phone number.",
      "Un autre client de cette boutique a déjà ce numéro de téléphone."}},
    {"custViewCreditDenied",
     {"You do not have permission to view this shop's credit book. Ask the owner if you need access.",
      "Vous n'avez pas la permission de consulter le registre des crédits de cette boutique. Demandez au "
      "propriétaire si vous avez besoin d'y accéder."}},
    // credit sale
    {"custRecordCredit", {"Record Credit", "Enregistrer un crédit"}},
    {"custCustomerCard", {"Customer", "Client"}},
    {"custCustomerName", {"Customer Name", "Nom du client"}},
    {"custPhoneOptional", {"Phone number (optional)", "Numéro de téléphone (facultatif)"}},
    {"custCreditDetails", {"Credit details", "Détails du crédit"}},
    {"custAmountCaption", {"Amount (%1)", "Montant (%1)"}},
    {"custDescriptionOptional", {"Description (optional)", "Description (optionnel)"}},
    {"custExpectedMethod", {"EXPECTED PAYMENT METHOD", "MODE DE PAIEMENT ATTENDU"}},
    {"custRecordCreditDenied",
     {"You do not have permission to record credit. Ask the owner if you need access.",
      "Vous n'avez pas la permission d'enregistrer un crédit. Demandez au propriétaire si vous avez besoin d'y "
      "accéder."}},
    {"custCreditRecorded", {"Credit Recorded", "Crédit enregistré"}},
    {"custOwes", {"owes %1", "doit %1"}},
    {"custDone", {"Done", "Terminé"}},
    // credit payment
    {"custRecordPayment", {"Record Payment", "Enregistrer un paiement"}},
    {"custUnknown", {"Unknown", "Inconnu"}},
    {"custOriginalCredit", {"Original Credit", "Crédit initial"}},
    {"custAlreadyPaid", {"Already Paid", "Déjà payé"}},
    {"custRemainingBalance", {"REMAINING BALANCE", "SOLDE RESTANT"}},
    {"custFullySettled", {"Fully Settled ✓", "Entièrement réglé ✓"}},
    {"custShareReceipt", {"Share Receipt", "Partager le reçu"}},
    {"custBack", {"Back", "Retour"}},
    {"custAmountNow", {"Amount Being Paid Now", "Montant payé maintenant"}},
    {"custPaymentMethod", {"Payment method", "Méthode de paiement"}},
    {"custNotesOptional", {"Notes (Optional)", "Notes (optionnel)"}},
    {"custPayFull", {"Pay Full Amount", "Payer le montant total"}},
    {"custPayPartial", {"Record Partial Payment", "Enregistrer un paiement partiel"}},
    {"custCollectDenied",
     {"You don't have permission to collect credit payments", "Vous n'avez pas la permission d'encaisser les crédits"}},
    {"custInvalidAmount", {"Invalid amount", "Montant invalide"}},
    {"custReceiptSubject", {"Receipt from %1 - %2", "Reçu de %1 - %2"}},
    {"custReceiptFailed", {"Could not generate receipt. Try again.", "Impossible de générer le reçu. Réessayez."}},
    {"custNoCreditHistory", {"No credit history", "Aucun historique de crédit"}},
    // credit book
    {"custOutstandingCredits", {"Outstanding Credits", "Crédits en attente"}},
    {"custTotalOutstanding", {"TOTAL OUTSTANDING", "TOTAL EN ATTENTE"}},
    {"custCountSuffix", {" customers", " clients"}},
    {"custCountSuffixOne", {" customer", " client"}},
    {"custFilterAll", {"All", "Tous"}},
    {"custFilterOutstanding", {"Outstanding", "En attente"}},
    {"custFilterPartial", {"Partial", "Partiel"}},
    {"custFilterSettled", {"Settled", "Réglé"}},
    {"custNoOutstanding", {"No outstanding credits", "Aucun crédit en attente"}},
    {"custAllSettled", {"All debts have been settled", "Toutes les dettes ont été réglées"}},
    // customer list
    {"custCustomers", {"Customers", "Clients"}},
    {"custSearch", {"Search customers", "Rechercher des clients"}},
    {"custNoCustomers", {"No customers yet", "Aucun client pour l'instant"}},
    // profile
    {"custProfile", {"Profile", "Profile"}},
    {"custEditCustomer", {"Edit customer", "Modifier le client"}},
    {"custTabOverview", {"OVERVIEW", "APERÇU"}},
    {"custTabPurchases", {"PURCHASES", "ACHATS"}},
    {"custTabCredit", {"CREDIT", "CRÉDIT"}},
    {"custTabIou", {"CHANGE IOU", "BON DE MONNAIE"}},
    {"custOutstandingDebt", {"OUTSTANDING DEBT", "DETTE EN COURS"}},
    {"custNothingBought", {"Nothing bought yet", "Aucun achat pour l'instant"}},
    {"custNothingBoughtMessage",
     {"Sales and invoices for this customer will appear here.",
      "Les ventes et factures de ce client apparaîtront ici."}},
    {"custTotalSpent", {"Total spent", "Total dépensé"}},
    {"custInvoice", {"Invoice", "Facture"}},
    {"custSale", {"Sale", "Vente"}},
    {"custMatchedByName", {"Matched by name", "Rapproché par le nom"}},
    {"custMatchNote",
     {"Till sales are matched by the name typed at the counter, so a namesake or a typo can affect this list. "
      "Invoices are linked to this customer exactly.",
      "Les ventes en caisse sont rapprochées par le nom saisi au comptoir : un homonyme ou une faute de frappe peut "
      "modifier cette liste. Les factures sont liées exactement à ce client."}},
    {"custTapToRecord",
     {"Tap + to record a credit for this customer", "Touchez + pour enregistrer un crédit pour ce client"}},
    {"custCreditPurchase", {"Credit Purchase", "Achat à crédit"}},
    {"custOrig", {"Orig: %1", "Init. : %1"}},
    {"custNoIous", {"No change IOUs", "Aucune dette de monnaie"}},
    {"custTapToIssue",
     {"Tap + to issue a change IOU for this customer", "Touchez + pour créer une dette de monnaie pour ce client"}},
    {"custIssued", {"Issued", "Émis"}},
    {"custSettledOn", {"Settled on", "Réglé le"}},
    {"custAddCredit", {"Add Credit", "Ajouter un crédit"}},
    {"custIssueIou", {"Issue IOU", "Émettre une dette"}},
    {"custName", {"Name", "Nom"}},
    {"custPhone", {"Phone", "Téléphone"}},
    {"custEmail", {"Email", "E-mail"}},
    {"custAddress", {"Address", "Adresse"}},
    {"custBirthday", {"Birthday", "Anniversaire"}},
    {"custSave", {"Save", "Enregistrer"}},
    {"custNoBirthday", {"—", "—"}},
    {"custCancel", {"Cancel", "Annuler"}},
    {"custOk", {"OK", "OK"}},
});

}  // namespace qiro::customers
