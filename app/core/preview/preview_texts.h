#pragma once
// The texts of the document preview, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::preview {

inline constexpr std::array<l10n::FeatureText, 6> kPreviewTexts{{
    {"previewPrint", {"Print", "Imprimer"}},
    {"previewSaveCopy", {"Save a copy", "Enregistrer une copie"}},
    {"previewClose", {"Close", "Fermer"}},
    {"previewSaved", {"Copy saved", "Copie enregistrée"}},
    {"previewSaveFailed", {"The copy could not be saved", "La copie n'a pas pu être enregistrée"}},
    {"previewPrintFailed", {"Printing failed", "L'impression a échoué"}},
}};

// Puts the table among the application's texts; a test program that reads
// these texts through the shared lookup refers to it so that the linker
// keeps it.
extern const l10n::FeatureTextRegistration kPreviewTextRegistration;

}  // namespace qiro::preview
