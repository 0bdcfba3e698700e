/*
 * Holds the wording as a compile-time table that is looked up by key and language. invoiceText()
 * passes the table to l10n::featureText() for captions built in C++, such as the badges, and the
 * registration object hands the same table over under the name "invoices" for the views. Both
 * routes therefore show the same wording, and a change here reaches both. Keys are plain strings,
 * so the compiler does not notice a misspelt one. The registration is only declared here and
 * defined in one source file, so including this header does not create further registrations.
 */
#pragma once
// The texts of the invoice screens, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::invoices {

// Each row is a key followed by the English and then the French wording; swapping the two would
// show each language's users the other text. For example, badgeText() for an overdue badge in
// French looks up "invcBadgeOverdue" and gets "En retard". Rows with equal English are not always
// interchangeable: the filter "Cancelled" is the plural "Annulées", while the badge is the
// singular "Annulée". std::to_array deduces the length, so adding a row needs no count to be
// updated, and inline lets several source files include the table while sharing one object.
inline constexpr auto kInvoicesTexts = std::to_array<l10n::FeatureText>({
    // list
    {"invcTitle", {"Invoices", "Factures"}},
    {"invcPaymentDetailsTooltip", {"Payment details", "Coordonnées de paiement"}},
    {"invcNew", {"New invoice", "Nouvelle facture"}},
    {"invcNoPermissionTitle", {"No permission", "Accès non autorisé"}},
    {"invcNoPermissionMessage",
     {"You do not have permission to work with invoices.", "Vous n'avez pas l'autorisation de gérer les factures."}},
    {"invcFilterUnpaid", {"Unpaid", "Impayées"}},
    {"invcFilterPaid", {"Paid", "Payées"}},
    {"invcFilterCancelled", {"Cancelled", "Annulées"}},
    {"invcFilterAll", {"All", "Toutes"}},
    {"invcStillOwed", {"Still owed", "Encore dû"}},
    {"invcEmptyTitle", {"No invoices yet", "Aucune facture"}},
    {"invcEmptyMessage",
     {"Issue an invoice when a customer needs to pay later.",
      "Émettez une facture quand un client doit payer plus tard."}},
    {"invcRowCustomer", {"Customer", "Client"}},
    // badges
    {"invcBadgeCancelled", {"Cancelled", "Annulée"}},
    {"invcBadgePaid", {"Paid", "Payée"}},
    {"invcBadgeOverdue", {"Overdue", "En retard"}},
    {"invcBadgeUnpaid", {"Unpaid", "Impayée"}},
    // create
    {"invcItems", {"Items", "Articles"}},
    {"invcAddItem", {"Add item", "Ajouter un article"}},
    {"invcCustomer", {"Customer", "Client"}},
    {"invcCustomerName", {"Customer name", "Nom du client"}},
    {"invcPhone", {"Phone", "Téléphone"}},
    {"invcAddress", {"Address", "Adresse"}},
    {"invcHowPay", {"How will they pay?", "Comment vont-ils payer ?"}},
    {"invcTotalSection", {"Total", "Total"}},
    {"invcDueDate", {"Due date", "Date d'échéance"}},
    {"invcNotes", {"Notes", "Notes"}},
    {"invcSubtotal", {"Subtotal", "Sous-total"}},
    {"invcDiscount", {"Discount", "Remise"}},
    {"invcTotal", {"Total", "Total"}},
    {"invcIssue", {"Issue invoice", "Émettre la facture"}},
    {"invcSearchProducts", {"Search products...", "Rechercher des produits..."}},
    {"invcChooseDevice", {"Choose the device", "Choisir l'appareil"}},
    {"invcPickerOk", {"OK", "OK"}},
    {"invcPickerCancel", {"Cancel", "Annuler"}},
    // detail
    {"invcShare", {"Share invoice", "Partager la facture"}},
    {"invcHeld",
     {"These items are held for this invoice until it is paid or cancelled.",
      "Ces articles sont réservés pour cette facture jusqu'au paiement ou à l'annulation."}},
    {"invcPayInto", {"Pay into", "Payer sur"}},
    {"invcCancelInvoice", {"Cancel invoice", "Annuler la facture"}},
    {"invcMarkPaid", {"Mark as paid", "Marquer payée"}},
    {"invcDialogCancel", {"Cancel", "Annuler"}},
    {"invcSettleTitle", {"Record this payment?", "Enregistrer ce paiement ?"}},
    {"invcSettleMessage",
     {"This books the sale, takes the items out of stock and counts the money as received.",
      "Cela enregistre la vente, sort les articles du stock et compte l'argent comme reçu."}},
    {"invcCancelTitle", {"Cancel this invoice?", "Annuler cette facture ?"}},
    {"invcCancelMessage",
     {"The items go back to available stock. A cancelled invoice cannot be settled.",
      "Les articles retournent en stock. Une facture annulée ne peut plus être réglée."}},
    // pay-into details
    {"invcDetailsTitle", {"Payment details", "Coordonnées de paiement"}},
    {"invcDetailsIntro",
     {"Shown on every invoice so customers know where to send the money.",
      "Affichées sur chaque facture pour que les clients sachent où envoyer l'argent."}},
    {"invcGroupMomo", {"MTN Mobile Money", "MTN Mobile Money"}},
    {"invcGroupOm", {"Orange Money", "Orange Money"}},
    {"invcGroupBank", {"Bank transfer", "Virement bancaire"}},
    {"invcHintMomoName", {"MTN MoMo name", "Nom MTN MoMo"}},
    {"invcHintMomoNumber", {"MTN MoMo number", "Numéro MTN MoMo"}},
    {"invcHintOmName", {"Orange Money name", "Nom Orange Money"}},
    {"invcHintOmNumber", {"Orange Money number", "Numéro Orange Money"}},
    {"invcHintBankName", {"Bank name", "Nom de la banque"}},
    {"invcHintBankAccountName", {"Account name", "Nom du compte"}},
    {"invcHintBankAccountNumber", {"Account number", "Numéro de compte"}},
    {"invcSave", {"Save", "Enregistrer"}},
});

// Registered with the views' texts in invoices_text_registration.cpp.
extern const l10n::FeatureTextRegistration kInvoicesTextRegistration;

}  // namespace qiro::invoices
