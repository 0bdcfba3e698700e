/*
 * Holds the wording of the voice intake screen as a compile-time table, one entry per key with the
 * English text first and the French second. The table does nothing by itself: the registration
 * object declared at the end is defined in one source file, which hands it the whole table under
 * the name "voice_intake". Because the keys are plain strings, renaming one here also means
 * changing each place that looks it up.
 */
#pragma once
// The texts of the voice intake screen, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::voice {

// Some entries are fragments, so their edge spaces and punctuation matter. voiceSavedSuffix starts
// with a space so that it can follow a number directly, and voiceInstallBefore and
// voiceInstallAfter enclose a list of program names. voiceNotUnderstood has no colon, since the
// screen's lines add ": " and the span.
inline constexpr auto kVoiceIntakeTexts = std::to_array<l10n::FeatureText>({
    {"voiceTitle", {"Add stock by voice", "Ajouter du stock à la voix"}},
    {"voiceSavedSuffix", {" saved", " enregistré(s)"}},
    {"voiceHint",
     {"Describe what you received. For example: twelve cartons of Malta, twenty-four bottles each, nine thousand "
      "francs a carton.",
      "Décrivez ce que vous avez reçu. Par exemple : douze cartons de Malta, vingt-quatre bouteilles chacun, neuf "
      "mille francs le carton."}},
    {"voiceInstallBefore",
     {"Voice recording needs one of these programs installed on this computer: ",
      "L\u2019enregistrement vocal a besoin de l\u2019un de ces programmes sur cet ordinateur : "}},
    {"voiceInstallAfter",
     {". Install one, then press the button again.", ". Installez-en un, puis appuyez de nouveau sur le bouton."}},
    {"voiceCheckTitle", {"Check before saving", "Vérifiez avant d'enregistrer"}},
    {"voiceCheckBody",
     {"Nothing is saved until you confirm each line.",
      "Rien n'est enregistré tant que vous ne confirmez pas chaque ligne."}},
    {"voiceNothingToReview", {"Nothing to review yet", "Rien à vérifier"}},
    {"voiceHeard", {"What Qiro heard", "Ce que Qiro a entendu"}},
    {"voiceNotUnderstood", {"Not understood", "Non compris"}},
    {"voiceStop", {"Click to stop", "Cliquez pour arrêter"}},
    {"voiceUnavailable", {"Recording unavailable", "Enregistrement indisponible"}},
    {"voiceSpeak", {"Click to speak", "Cliquez pour parler"}},
    {"voicePermission",
     {"Qiro needs permission to use the microphone.", "Qiro a besoin de l'autorisation du microphone."}},
    {"voiceFailed",
     {"Could not understand that. Your recording is kept.",
      "Impossible de comprendre. Votre enregistrement est conservé."}},
    {"voiceNoMicrophone", {"No microphone could be opened.", "Aucun microphone n'a pu être ouvert."}},
    {"voiceChooseStore", {"Choose a store before recording.", "Choisissez une boutique avant d'enregistrer."}},
});

// Registered with the views' texts in voice_intake_text_registration.cpp.
extern const l10n::FeatureTextRegistration kVoiceIntakeTextRegistration;

}  // namespace qiro::voice
