#pragma once
// The texts of the product photo views (image box, gallery, viewer), in
// English and French. The upload failures "No active store selected",
// "Cloudinary upload failed" and "Could not upload image. Please try again."
// read the same in both languages.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro {

inline constexpr std::array<l10n::FeatureText, 11> kProductPhotoTexts{{
    {"photoUploadingImage", {"Uploading image…", "Téléchargement de l'image…"}},
    {"photoAddProductImage", {"Add product image", "Ajouter une image produit"}},
    {"photoChange", {"Change", "Modifier"}},
    {"photoChooseFile", {"Choose file", "Choisir un fichier"}},
    {"photoRemoveImage", {"Remove Image", "Supprimer l'image"}},
    {"photoPickFailed",
     {"Something went wrong. Please try again.", "Une erreur s'est produite. Veuillez réessayer."}},
    {"photoNoActiveStore", {"No active store selected", "No active store selected"}},
    {"photoUploadRefused", {"Cloudinary upload failed", "Cloudinary upload failed"}},
    {"photoUploadFailed",
     {"Could not upload image. Please try again.", "Could not upload image. Please try again."}},
    {"photoViewerClose", {"Close", "Fermer"}},
    {"photoChooseImageTitle", {"Choose an image", "Choisir une image"}},
}};

extern const l10n::FeatureTextRegistration kProductPhotoTextRegistration;

}  // namespace qiro
