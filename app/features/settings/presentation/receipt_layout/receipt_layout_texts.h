/*
 * Holds the editor's wording as one compile-time table that is read in two ways.
 * ReceiptTemplateState::text() searches it directly by key for the current language, while the
 * snack messages of that class carry only a key such as "receiptLayoutSaved". The registration
 * under "settings.receipt" hands the same table to the shared texts, so both ways rest on the same
 * entries and a wording is changed in one place.
 */
#pragma once
// The texts of the receipt layout editor, its dialogs and its live preview,
// in English and French (registered as "settings.receipt"). The block labels
// come from receiptBlockLabel.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::settings {

// Each entry is a key followed by its English and then its French text; swapping the two would
// show the wrong language without any type error. Keys are matched as plain strings, so renaming
// one means changing its uses too, in C++ as well as in the views. The %1 in receiptLayoutTooLong
// stands for the limit: saveNow() passes ReceiptTemplate::kMaxTextLength as the argument, so the
// number is not written here and both translations must keep the placeholder. std::to_array takes
// the array's length from the entries, so adding one needs no count to be updated.
inline constexpr auto kReceiptLayoutTexts = std::to_array<l10n::FeatureText>({
    {"receiptLayoutTitle", {"Receipt layout", "Mise en page du reçu"}},
    {"receiptLayoutReset", {"Back to the standard receipt", "Revenir au reçu standard"}},
    {"receiptLayoutResetMessage",
     {"Your layout will be removed and receipts will print the standard way.",
      "Votre mise en page sera supprimée et les reçus s'imprimeront de façon standard."}},
    {"receiptLayoutCancel", {"Cancel", "Annuler"}},
    {"receiptLayoutSave", {"Save", "Enregistrer"}},
    {"receiptLayoutIntro",
     {"Choose what prints on your receipts, and in what order.",
      "Choisissez ce qui s'imprime sur vos reçus, et dans quel ordre."}},
    {"receiptLayoutPaper", {"Paper size", "Format du papier"}},
    {"receiptLayoutWhatToPrint", {"What to print", "Ce qui s'imprime"}},
    {"receiptLayoutDragHint",
     {"Drag to reorder. Some blocks cannot be removed.",
      "Glissez pour réorganiser. Certains blocs ne peuvent pas être retirés."}},
    {"receiptLayoutAlwaysPrinted", {"Always printed", "Toujours imprimé"}},
    {"receiptLayoutHeaderLabel", {"Line under your shop name", "Ligne sous le nom de la boutique"}},
    {"receiptLayoutHeaderHint", {"Tax number, slogan, anything", "Numéro fiscal, slogan, ce que vous voulez"}},
    {"receiptLayoutFooterLabel", {"Your closing line", "Votre phrase de fin"}},
    {"receiptLayoutFooterHint", {"Replaces the standard thank you", "Remplace le remerciement standard"}},
    {"receiptLayoutOwnLines", {"Your own lines", "Vos propres lignes"}},
    {"receiptLayoutOwnLinesCaption",
     {"A return policy, opening hours, anything you want on every receipt.",
      "Une politique de retour, vos horaires, tout ce que vous voulez sur chaque reçu."}},
    {"receiptLayoutAddLine", {"Add a line", "Ajouter une ligne"}},
    {"receiptLayoutLineText", {"Line text", "Texte de la ligne"}},
    {"receiptLayoutLineBlank", {"Leave a blank to write on", "Laisser un espace à remplir"}},
    {"receiptLayoutLineBold", {"Print in bold", "Imprimer en gras"}},
    {"receiptLayoutTooLong",
     {"A line holds at most %1 characters: shorten it to save.",
      "Une ligne contient au plus %1 caractères : raccourcissez-la pour enregistrer."}},
    {"receiptLayoutLogoTitle", {"Your shop logo", "Logo de votre boutique"}},
    {"receiptLayoutLogoCaption",
     {"Printed at the top of your receipts and invoices, beside the Qiro mark.",
      "Imprimé en haut de vos reçus et factures, à côté de la marque Qiro."}},
    {"receiptLayoutLogoChange", {"Change", "Changer"}},
    {"receiptLayoutLogoAdd", {"Add a logo", "Ajouter un logo"}},
    {"receiptLayoutLogoRemove", {"Remove", "Retirer"}},
    {"receiptLayoutLogoFailed",
     {"Could not upload that image. Your receipts are unchanged.",
      "Impossible d'envoyer cette image. Vos reçus sont inchangés."}},
    {"receiptLayoutSaved", {"Receipt layout saved", "Mise en page enregistrée"}},
    {"receiptLayoutPickLogoTitle", {"Choose a logo", "Choisir un logo"}},
    {"receiptPreviewFailed",
     {"Preview could not be drawn here. Your receipts are unaffected.",
      "Aperçu impossible ici. Vos reçus ne sont pas affectés."}},
    {"receiptPreviewCaption",
     {"Sample figures. Your real receipts use this exact layout.",
      "Chiffres d'exemple. Vos vraies factures utilisent exactement cette mise en page."}},
});

}  // namespace qiro::settings
