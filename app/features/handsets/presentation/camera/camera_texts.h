#pragma once
// The texts of the IMEI scanner and the in-app camera page, in English and
// French. The camera page's error texts are the same in both languages.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::inventory {

inline constexpr std::array<l10n::FeatureText, 13> kCameraTexts{{
    // IMEI scanner
    {"imeiScanTitle", {"Scan IMEI", "Scanner l'IMEI"}},
    {"imeiScanHint",
     {"Point at the IMEI barcode on the box, the SIM tray or the back of the phone.",
      "Visez le code-barres IMEI sur la boîte, le tiroir SIM ou l'arrière du téléphone."}},
    // %1: the barcode's value as read
    {"imeiScanNotAnImei",
     {"That barcode is not an IMEI (%1). Try the other barcode on the box.",
      "Ce code-barres n'est pas un IMEI (%1). Essayez l'autre code sur la boîte."}},
    {"imeiScanByHand", {"Enter it by hand instead", "Saisir à la main"}},
    {"imeiScanNoCamera", {"No camera found", "Aucune caméra trouvée"}},
    {"imeiScanTorch", {"Torch", "Lampe"}},
    {"imeiScanSwitchCamera", {"Switch camera", "Changer de caméra"}},
    // In-app camera page
    {"cameraNoCamera", {"No camera found on this device.", "No camera found on this device."}},
    {"cameraStartFailed", {"Could not start camera.", "Could not start camera."}},
    {"cameraPermissionDenied",
     {"Camera permission denied. Please allow camera access in Settings.",
      "Camera permission denied. Please allow camera access in Settings."}},
    {"cameraRetake", {"Retake", "Reprendre"}},
    {"cameraUsePhoto", {"Use Photo", "Utiliser la photo"}},
    {"cameraClose", {"Close", "Fermer"}},
}};

extern const l10n::FeatureTextRegistration kCameraTextRegistration;

}  // namespace qiro::inventory
