/*
 * Holds one compile-time table whose rows pair a key with its English and French wordings, in that
 * order. accountText passes the table to l10n::featureText with the key and the current language.
 * Some keys are written out in the state classes, others are returned by profileProblem,
 * profileFailureKey and changePinFailureKey. They are plain strings, so the compiler does not
 * notice a key that is renamed here and not there. The groups follow the screens but are not
 * closed: accountCurrentPinWrong stands with the PIN change and is shown by the deletion pad too.
 */
#pragma once
// The texts of the account screens: edit profile, change PIN and the two
// account-deletion screens, in English and French. The two pad messages of
// the deletion screen have one wording in every language and are written
// once. Registered with the views' texts as "settings.account"
// (account_text_registration.cpp).
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::settings {

// std::to_array works out the number of rows, so a row can be added without touching a size, and
// `inline` gives all including files the same array. accountStepPrefix ends with a space and
// accountStepOf has one at both ends, so that pieces joined around numbers read "Step 2 of 3";
// trimming them would run the words together. The "Refused" rows answer a failure with an `error`
// object, the "Failed" rows one without. The wordings that say 4 digits repeat the length that
// sanitizePin and ChangePinState::canContinue use, so a new length must change both places.
inline constexpr auto kAccountTexts = std::to_array<l10n::FeatureText>({
    // ---- edit profile ----
    {"accountProfileTitle", {"Edit profile", "Modifier le profil"}},
    {"accountFullName", {"Full name", "Nom complet"}},
    {"accountEmailOptional", {"Email (optional)", "Email (optionnel)"}},
    {"accountSaveChanges", {"Save changes", "Enregistrer les modifications"}},
    {"accountNameRequired", {"Please enter your full name.", "Veuillez entrer votre nom complet."}},
    {"accountEmailInvalid", {"Enter a valid email address", "Entrez une adresse email valide"}},
    {"accountProfileUpdated", {"Profile updated.", "Profil mis à jour."}},
    {"accountProfileRefused", {"Unable to update profile", "Impossible de mettre à jour le profil"}},
    {"accountProfileFailed",
     {"Unable to update profile right now. Please try again.",
      "Impossible de mettre à jour le profil pour le moment. Réessayez."}},
    // ---- change PIN ----
    {"accountChangePinTitle", {"Change PIN", "Changer le PIN"}},
    {"accountStepPrefix", {"Step ", "Étape "}},
    {"accountStepOf", {" of ", " sur "}},
    {"accountEnterCurrentPin", {"Enter current PIN", "Entrez le PIN actuel"}},
    {"accountEnterNewPin", {"Enter new PIN", "Entrez le nouveau PIN"}},
    {"accountConfirmNewPin", {"Confirm new PIN", "Confirmez le nouveau PIN"}},
    {"accountPinAdvice",
     {"Use a secure 4-digit PIN that is easy for you to remember.",
      "Utilisez un PIN sécurisé à 4 chiffres facile à retenir."}},
    {"accountUpdatePin", {"Update PIN", "Mettre à jour le PIN"}},
    {"accountContinue", {"Continue", "Continuer"}},
    {"accountCurrentPinNeeded", {"Enter your current 4-digit PIN.", "Entrez votre PIN actuel à 4 chiffres."}},
    {"accountCurrentPinWrong", {"Your current PIN is incorrect.", "Votre PIN actuel est incorrect."}},
    {"accountNewPinNeeded", {"Enter a new 4-digit PIN.", "Entrez un nouveau PIN à 4 chiffres."}},
    {"accountNewPinSame", {"Your new PIN must be different.", "Votre nouveau PIN doit être différent."}},
    {"accountPinMismatch", {"PIN confirmation does not match.", "La confirmation du PIN ne correspond pas."}},
    {"accountPinFormat", {"PIN must be exactly 4 digits.", "Le PIN doit contenir exactement 4 chiffres."}},
    {"accountPinRefused", {"Unable to change PIN.", "Impossible de changer le PIN."}},
    {"accountPinFailed",
     {"Unable to change PIN right now. Please try again.",
      "Impossible de changer le PIN pour le moment. Réessayez."}},
    {"accountPinUpdated", {"PIN updated successfully.", "PIN mis à jour avec succès."}},
    // ---- delete account ----
    {"accountDeleteTitle", {"Delete your account", "Supprimer votre compte"}},
    {"accountDeleteWarning",
     {"This will permanently delete your account, all stores, all products, all sales history, all customer "
      "records, and all data associated with Qiro. This action cannot be undone.",
      "Cette action supprimera définitivement votre compte, toutes vos boutiques, tous vos produits, tout "
      "l'historique des ventes, tous les dossiers clients et toutes les données associées à Qiro. Elle est "
      "irréversible."}},
    {"accountDeleteItemAccount", {"Your account and profile", "Votre compte et votre profil"}},
    {"accountDeleteItemStores", {"All stores and their data", "Toutes les boutiques et leurs données"}},
    {"accountDeleteItemSales", {"All products, sales, and expenses", "Tous les produits, ventes et dépenses"}},
    {"accountDeleteItemCredit", {"All customer credit records", "Tous les enregistrements de crédit client"}},
    {"accountDeleteConfirm", {"Delete my account", "Supprimer mon compte"}},
    {"accountCancel", {"Cancel", "Annuler"}},
    {"accountDeletePinTitle", {"Enter your PIN to confirm", "Entrez votre code PIN pour confirmer"}},
    {"accountDeletePinWarning",
     {"This is irreversible. Enter your PIN to permanently delete your account.",
      "Cette action est irréversible. Saisissez votre code PIN pour supprimer définitivement votre compte."}},
    {"accountDeleting", {"Deleting\u2026", "Suppression\u2026"}},
    // The pad's own lock lasts as long as the screen stays open; the
    // server's lock of the account's PIN lasts 15 minutes.
    {"accountTooManyAttempts",
     {"Too many attempts. Leave this screen to try again.", "Trop de tentatives. Quittez cet écran pour réessayer."}},
    {"accountPinLocked",
     {"Too many attempts. Try again in 15 minutes.", "Trop de tentatives. Réessayez dans 15 minutes."}},
    {"accountSomethingWrong", {"Something went wrong. Try again.", "Une erreur est survenue. Réessayez."}},
});

}  // namespace qiro::settings
