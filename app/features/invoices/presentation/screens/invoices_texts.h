#pragma once
// The texts of the invoice screens, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::invoices {

inline constexpr auto kInvoicesTexts = std::to_array<l10n::FeatureText>({
    // list
    {"invTitle", {"Invoices", "Factures"}},
    {"invPaymentDetailsTooltip", {"Payment details", "Coordonnées de paiement"}},
    {"invNew", {"New invoice", "Nouvelle facture"}},
    {"invNoPermissionTitle", {"No permission", "Accès non autorisé"}},
    {"invNoPermissionMessage",
     {"You do not have permission to work with invoices.", "Vous n'avez pas l'autorisation de gérer les factures."}},
    {"invFilterUnpaid", {"Unpaid", "Impayées"}},
    {"invFilterPaid", {"Paid", "Payées"}},
    {"invFilterCancelled", {"Cancelled", "Annulées"}},
    {"invFilterAll", {"All", "Toutes"}},
    {"invStillOwed", {"Still owed", "Encore dû"}},
    {"invEmptyTitle", {"No invoices yet", "Aucune facture"}},
    {"invEmptyMessage",
     {"Issue an invoice when a customer needs to pay later.",
      "Émettez une facture quand un client doit payer plus tard."}},
    {"invRowCustomer", {"Customer", "Client"}},
    // badges
    {"invBadgeCancelled", {"Cancelled", "Annulée"}},
    {"invBadgePaid", {"Paid", "Payée"}},
    {"invBadgeOverdue", {"Overdue", "En retard"}},
    {"invBadgeUnpaid", {"Unpaid", "Impayée"}},
    // create
    {"invItems", {"Items", "Articles"}},
    {"invAddItem", {"Add item", "Ajouter un article"}},
    {"invCustomer", {"Customer", "Client"}},
    {"invCustomerName", {"Customer name", "Nom du client"}},
    {"invPhone", {"Phone", "Téléphone"}},
    {"invAddress", {"Address", "Adresse"}},
    {"invHowPay", {"How will they pay?", "Comment vont-ils payer ?"}},
    {"invTotalSection", {"Total", "Total"}},
    {"invDueDate", {"Due date", "Date d'échéance"}},
    {"invNotes", {"Notes", "Notes"}},
    {"invSubtotal", {"Subtotal", "Sous-total"}},
    {"invDiscount", {"Discount", "Remise"}},
    {"invTotal", {"Total", "Total"}},
    {"invIssue", {"Issue invoice", "Émettre la facture"}},
    {"invSearchProducts", {"Search products...", "Rechercher des produits..."}},
    {"invChooseDevice", {"Choose the device", "Choisir l'appareil"}},
    {"invPickerOk", {"OK", "OK"}},
    {"invPickerCancel", {"Cancel", "Annuler"}},
    // detail
    {"invShare", {"Share invoice", "Partager la facture"}},
    {"invHeld",
     {"These items are held for this invoice until it is paid or cancelled.",
      "Ces articles sont réservés pour cette facture jusqu'au paiement ou à l'annulation."}},
    {"invPayInto", {"Pay into", "Payer sur"}},
    {"invCancelInvoice", {"Cancel invoice", "Annuler la facture"}},
    {"invMarkPaid", {"Mark as paid", "Marquer payée"}},
    {"invDialogCancel", {"Cancel", "Annuler"}},
    {"invSettleTitle", {"Record this payment?", "Enregistrer ce paiement ?"}},
    {"invSettleMessage",
     {"This books the sale, takes the items out of stock and counts the money as received.",
      "Cela enregistre la vente, sort les articles du stock et compte l'argent comme reçu."}},
    {"invCancelTitle", {"Cancel this invoice?", "Annuler cette facture ?"}},
    {"invCancelMessage",
     {"The items go back to available stock. A cancelled invoice cannot be settled.",
      "Les articles retournent en stock. Une facture annulée ne peut plus être réglée."}},
    // pay-into details
    {"invDetailsTitle", {"Payment details", "Coordonnées de paiement"}},
    {"invDetailsIntro",
     {"Shown on every invoice so customers know where to send the money.",
      "Affichées sur chaque facture pour que les clients sachent où envoyer l'argent."}},
    {"invGroupMomo", {"MTN Mobile Money", "MTN Mobile Money"}},
    {"invGroupOm", {"Orange Money", "Orange Money"}},
    {"invGroupBank", {"Bank transfer", "Virement bancaire"}},
    {"invHintMomoName", {"MTN MoMo name", "Nom MTN MoMo"}},
    {"invHintMomoNumber", {"MTN MoMo number", "Numéro MTN MoMo"}},
    {"invHintOmName", {"Orange Money name", "Nom Orange Money"}},
    {"invHintOmNumber", {"Orange Money number", "Numéro Orange Money"}},
    {"invHintBankName", {"Bank name", "Nom de la banque"}},
    {"invHintBankAccountName", {"Account name", "Nom du compte"}},
    {"invHintBankAccountNumber", {"Account number", "Numéro de compte"}},
    {"invSave", {"Save", "Enregistrer"}},
});

// Registered with the views' texts in invoices_text_registration.cpp.
extern const l10n::FeatureTextRegistration kInvoicesTextRegistration;

}  // namespace qiro::invoices
