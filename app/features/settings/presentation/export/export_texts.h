/*
 * Holds the export screen's wording as one compile-time table that ExportDataState searches by key
 * in the current language. Each entry is a key followed by its English and then its French text.
 * The callers name keys as plain strings, so the compiler does not notice a key renamed here but
 * not there.
 */
#pragma once
// The texts of the data export screen, in English and French. Registered
// with the views' texts under "settings.export"
// (export_text_registration.cpp).
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::settings {

// std::to_array takes the length from the entries, so a new text needs only its own line. The name
// and description keys of the three formats are repeated in kTiles, and the stage keys in
// stageLabel(). A format's name also ends the finished file's line: 48 KB of Excel reads "48 KB ·
// Excel workbook" in English and "48 KB · Classeur Excel" in French. Accented letters stand in the
// literals directly, so the file has to be read as UTF-8.
inline constexpr auto kExportDataTexts = std::to_array<l10n::FeatureText>({
    {"exportDataTitle", {"Export your data", "Exporter vos données"}},
    {"exportDataIntro",
     {"Everything in your account, in the format you need.", "Tout votre compte, au format qu'il vous faut."}},
    {"exportDataChooseFormat", {"Choose a format", "Choisissez un format"}},
    {"exportDataPdfName", {"PDF report", "Rapport PDF"}},
    {"exportDataPdfDescription",
     {"Printable and easy to read. Good for sharing.", "Imprimable et facile à lire. Idéal à partager."}},
    {"exportDataExcelName", {"Excel workbook", "Classeur Excel"}},
    {"exportDataExcelDescription",
     {"One sheet per table. Sort and total it yourself.", "Une feuille par table. Triez et totalisez vous-même."}},
    {"exportDataCsvName", {"CSV file", "Fichier CSV"}},
    {"exportDataCsvDescription", {"Opens in any spreadsheet app.", "S'ouvre dans n'importe quel tableur."}},
    {"exportDataIncludedTitle", {"What's included", "Ce qui est inclus"}},
    {"exportDataIncludedBody",
     {"Profile, stores, products, customers, sales, credits, IOUs and expenses.",
      "Profil, boutiques, produits, clients, ventes, crédits, bons et dépenses."}},
    {"exportDataStageFetching", {"Collecting your data\u2026", "Collecte de vos données\u2026"}},
    {"exportDataStageBuilding", {"Building the file\u2026", "Création du fichier\u2026"}},
    {"exportDataStageWriting", {"Saving\u2026", "Enregistrement\u2026"}},
    {"exportDataStageDone", {"Ready", "Prêt"}},
    {"exportDataReady", {"Your export is ready", "Votre export est prêt"}},
    {"exportDataExport", {"Export", "Exporter"}},
    {"exportDataShare", {"Share file", "Partager le fichier"}},
    {"exportDataAnother", {"Export another format", "Exporter un autre format"}},
    {"exportDataError",
     {"Could not export your data. Please try again.", "Impossible d'exporter vos données. Veuillez réessayer."}},
    {"exportDataSaveTitle", {"Qiro, my data export", "Qiro, export de mes données"}},
    {"exportDataSaveAccept", {"Save", "Enregistrer"}},
    {"exportDataSaveCancel", {"Cancel", "Annuler"}},
    {"exportDataSaved", {"Export saved", "Exportation enregistrée"}},
    {"exportDataSaveFailed", {"Could not save the file.", "Impossible d'enregistrer le fichier."}},
});

}  // namespace qiro::settings
