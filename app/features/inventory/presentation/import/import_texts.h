/*
 * Pairs each text key of the import screen with its English and French wording, in one table built
 * at compile time. Code that shows a text names its key, so the wording can change here without
 * touching the callers, while a renamed key must be renamed wherever it is used. The table is
 * handed to a registration object under the name "inventory.import", which is how the views get
 * the same wording. That object is only declared here and is defined in a single source file. The
 * extern declaration matters: a const object at namespace scope would otherwise be private to the
 * file defining it.
 */
#pragma once
// The texts of the product import screen, in English and French: its steps,
// the field and issue labels, the skip reasons and its messages.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::inventory {

// Each entry is a key, then English, then French; both are plain strings, so swapping them still
// compiles. The array's size is deduced, so an entry can be added without updating a count.
// Several texts are fragments set around a number or list, and their outer spaces are part of the
// result: "Import " + 12 + " products" gives "Import 12 products", and without them
// "Import12products". Long texts are adjacent literals joined as they stand, so each piece needs
// its own space at the break. The asterisk is also written inside importMatchCaption and
// importRequiredNotMapped, so changing importRequiredMark means changing those too. The limits
// quoted in importTooLarge are wording and enforce nothing.
inline constexpr auto kImportTexts = std::to_array<l10n::FeatureText>({
    {"importTitle", {"Import products", "Importer des produits"}},
    // Introduction
    {"importIntroTitle", {"Import from Excel or CSV", "Importer depuis Excel ou CSV"}},
    {"importIntroBody",
     {"Bring your whole catalogue in from a spreadsheet. Download the template, fill it in on your computer, "
      "then choose the file here.",
      "Importez tout votre catalogue depuis un tableur. Téléchargez le modèle, remplissez-le sur votre "
      "ordinateur, puis choisissez le fichier ici."}},
    {"importHintOne",
     {"Download the template and fill in your products.", "Téléchargez le modèle et saisissez vos produits."}},
    {"importHintTwo",
     {"Save it, then send it to your phone (email, WhatsApp or Drive).",
      "Enregistrez-le, puis envoyez-le sur votre téléphone (e-mail, WhatsApp ou Drive)."}},
    {"importHintThree",
     {"Choose the file here and review before importing.", "Choisissez le fichier ici et vérifiez avant d'importer."}},
    {"importDownloadTemplate", {"Download template", "Télécharger le modèle"}},
    {"importChooseFile", {"Choose file", "Choisir un fichier"}},
    {"importTemplateSubject", {"Qiro product import template", "Modèle d'import de produits Qiro"}},
    {"importSpreadsheetFilter", {"Spreadsheets", "Tableurs"}},
    {"importNoRows", {"We couldn't find any rows in that file.", "Aucune ligne trouvée dans ce fichier."}},
    {"importSomethingWrong",
     {"Something went wrong. Please try again.", "Une erreur s'est produite. Veuillez réessayer."}},
    {"importUnreadable", {"This file could not be read", "Ce fichier n'a pas pu être lu"}},
    {"importTooLarge",
     {"This file is larger than Qiro imports: at most 64 MB of cells, and 1,000,000 different texts in a "
      "workbook. Split it into smaller files and try again.",
      "Ce fichier est plus grand que ce que Qiro importe : au plus 64 Mo de cellules, et 1 000 000 de textes "
      "différents dans un classeur. Divisez-le en fichiers plus petits et réessayez."}},
    {"importTooWide",
     {"This sheet has too many columns to read. Keep only the columns of your products and try again.",
      "Cette feuille a trop de colonnes pour être lue. Gardez seulement les colonnes de vos produits et "
      "réessayez."}},
    // Column matching
    {"importMatchTitle", {"Match your columns", "Associez vos colonnes"}},
    {"importMatchCaption",
     {"We matched your columns automatically. Check the required ones (*) are right.",
      "Nous avons associé vos colonnes automatiquement. Vérifiez les champs requis (*)."}},
    {"importNotMapped", {"Not mapped", "Non associé"}},
    {"importColumnPrefix", {"Column ", "Colonne "}},
    {"importContinue", {"Continue", "Continuer"}},
    // Why "Continue" stays disabled: the labels of the unmapped required fields follow.
    {"importRequiredNotMapped",
     {"Choose a column for each required field (*). Not mapped: ",
      "Choisissez une colonne pour chaque champ requis (*). Non associé : "}},
    {"importOneColumn",
     {"The file was read as a single column: its values must be separated by commas, semicolons or tabs.",
      "Le fichier a été lu comme une seule colonne : ses valeurs doivent être séparées par des virgules, des "
      "points-virgules ou des tabulations."}},
    // Review
    {"importReviewTitle", {"Review", "Vérification"}},
    {"importReady", {" ready", " prêts"}},
    {"importNeedAttention", {" need attention", " à corriger"}},
    {"importUntrackedCount", {" untracked", " sans stock"}},
    {"importIfExists", {"If a product already exists", "Si un produit existe déjà"}},
    {"importModeSkip", {"Skip it", "L'ignorer"}},
    {"importModeUpdate", {"Update it", "Le mettre à jour"}},
    {"importStatusColumn", {"Status", "Statut"}},
    {"importUntracked", {"Untracked", "Sans stock"}},
    {"importButtonBefore", {"Import ", "Importer "}},
    {"importButtonAfter", {" products", " produits"}},
    // Result
    {"importCompleteTitle", {"Import complete", "Import terminé"}},
    {"importImportedLine", {" products imported", " produits importés"}},
    {"importUpdatedLine", {" products updated", " produits mis à jour"}},
    {"importSkippedLine", {" rows skipped", " lignes ignorées"}},
    {"importSkippedCaption", {"Skipped rows", "Lignes ignorées"}},
    {"importUndo", {"Undo this import", "Annuler cet import"}},
    {"importDone", {"Done", "Terminé"}},
    {"importRemoved", {" products removed", " produits supprimés"}},
    {"importNoStore", {"No store selected", "Aucune boutique sélectionnée"}},
    {"importNoPermissionTitle", {"No permission", "Accès non autorisé"}},
    {"importNoPermissionBody",
     {"You do not have permission to manage stock.", "Vous n'avez pas l'autorisation de gérer le stock."}},
    // Skip reasons given by the server
    {"importReasonMissingName", {"Missing name", "Nom manquant"}},
    {"importReasonInvalidCost", {"Invalid cost", "Coût invalide"}},
    {"importReasonInvalidSellingPrice", {"Invalid selling price", "Prix de vente invalide"}},
    {"importReasonInvalidQuantity", {"Invalid quantity", "Quantité invalide"}},
    {"importReasonDuplicate", {"Already exists", "Existe déjà"}},
    // Row issues
    {"importIssueMissingName", {"Missing name", "Nom manquant"}},
    {"importIssueInvalidCost", {"Invalid cost", "Coût invalide"}},
    {"importIssueInvalidMinPrice", {"Invalid minimum price", "Prix minimum invalide"}},
    {"importIssueInvalidSellingPrice", {"Invalid selling price", "Prix de vente invalide"}},
    {"importIssueInvalidQuantity", {"Invalid quantity", "Quantité invalide"}},
    {"importIssueInvalidImei", {"Not a valid IMEI", "IMEI non valide"}},
    {"importIssueDuplicateImei",
     {"This IMEI appears twice in the file", "Cet IMEI apparaît deux fois dans le fichier"}},
    {"importIssueSellingBelowCost", {"Selling below cost", "Vente à perte"}},
    // Fields
    {"importFieldName", {"Product name", "Nom du produit"}},
    {"importFieldCostPrice", {"Cost price", "Prix d'achat"}},
    {"importFieldSellingPrice", {"Selling price", "Prix de vente"}},
    {"importFieldQuantity", {"Quantity", "Quantité"}},
    {"importFieldLowStockThreshold", {"Low stock alert", "Alerte stock bas"}},
    {"importFieldCategory", {"Category", "Catégorie"}},
    {"importFieldUnit", {"Unit", "Unité"}},
    {"importFieldMinPrice", {"Min price", "Prix minimum"}},
    {"importFieldImei", {"IMEI / Serial", "IMEI / Numéro de série"}},
    {"importRowNumber", {"#", "#"}},
    {"importRequiredMark", {"*", "*"}},
});

// Registered with the views' texts in import_text_registration.cpp.
extern const l10n::FeatureTextRegistration kImportTextRegistration;

}  // namespace qiro::inventory
