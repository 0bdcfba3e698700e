/*
 * Holds the sign-in wording as one compile-time table, with no state and no required order of
 * calls. Each row pairs a key with its two strings, English first and French second, and position
 * alone tells the languages apart. Keys are plain strings, so a misspelt or renamed one still
 * compiles; a rename has to be made wherever the key is asked for as well. The signIn prefix on
 * each key keeps it distinct from the signUp keys of the neighbouring table, even where both hold
 * the same wording, as with "Privacy Policy".
 */
#pragma once
// The texts of the sign-in screens (welcome, owner login, store picker, PIN
// reset, salesperson login), in English and French. "%1" marks where a
// number goes (decimal, no grouping).
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::auth {

// The size is part of the type and counts the rows: a 42nd row does not compile until 41 is
// raised, while removing a row without lowering it can leave an empty one at the end. A %1 has to
// stand in both strings of its row; with 3, signInLastActive reads "Last active: 3 days ago" or
// "Dernière activité : il y a 3 jours". The space that ends signInLegalPrefix and those around
// signInLegalAnd are needed, because the legal sentence is split around the two document names and
// would otherwise run together.
inline constexpr std::array<l10n::FeatureText, 41> kSignInTexts{{
    // Welcome
    {"signInLanguageEnglish", {"EN", "EN"}},
    {"signInLanguageFrench", {"FR", "FR"}},
    {"signInNeedHelp", {"Need help?", "Besoin d'aide ?"}},
    {"signInLogo", {"Qiro", "Qiro"}},
    {"signInWelcomeTitle", {"Welcome to Qiro", "Bienvenue sur Qiro"}},
    {"signInWelcomeSubtitle",
     {"Manage your store, track sales, and grow your business with ease.",
      "Gérez votre boutique, suivez vos ventes et développez votre activité facilement."}},
    {"signInLogIn", {"Log In", "Se connecter"}},
    {"signInImSalesperson", {"I'm a salesperson", "Je suis vendeur"}},
    // Owner login: phone
    {"signInWelcomeBack", {"Welcome back", "Bon retour"}},
    {"signInPhonePrompt", {"Enter your phone number to continue.", "Entrez votre numéro pour continuer."}},
    {"signInPhoneHint", {"Phone number", "Numéro de téléphone"}},
    {"signInNoAccount", {"No account found. Sign up?", "Aucun compte trouvé. Créer un compte ?"}},
    {"signInCreateAccount", {"Create an Account", "Créer un compte"}},
    {"signInAccountLocked", {"Account locked. Try again in %1 minutes.", "Compte bloqué. Réessayez dans %1 minutes."}},
    {"signInLegalPrefix", {"By continuing, you agree to our ", "En continuant, vous acceptez notre "}},
    {"signInPrivacyPolicy", {"Privacy Policy", "Politique de confidentialité"}},
    {"signInLegalAnd", {" and ", " et nos "}},
    {"signInTermsOfService", {"Terms of Service", "Conditions d'utilisation"}},
    {"signInContinue", {"Continue", "Continuer"}},
    // Owner login: PIN
    {"signInEnterPin", {"Enter your PIN", "Entrez votre code PIN"}},
    {"signInForgotPin", {"Forgot PIN?", "Code oublié ?"}},
    {"signInWrongPin", {"Wrong PIN. %1 attempts remaining.", "Mauvais code. %1 tentatives restantes."}},
    {"signInTooManyAttempts",
     {"Too many attempts. Try again in %1 minutes.", "Trop de tentatives. Réessayez dans %1 minutes."}},
    // Store picker
    {"signInChooseStore", {"Choose a store", "Choisir une boutique"}},
    {"signInCreateStore", {"Create New Store", "Créer une nouvelle boutique"}},
    {"signInActiveToday", {"Active today", "Actif aujourd'hui"}},
    {"signInLastActive", {"Last active: %1 days ago", "Dernière activité : il y a %1 jours"}},
    // PIN reset and the salesperson's own PIN
    {"signInCreatePin", {"Create your PIN", "Créez votre code PIN"}},
    {"signInConfirmPin", {"Confirm your PIN", "Confirmez votre code PIN"}},
    {"signInPinMismatch", {"PINs don't match. Try again.", "Les codes ne correspondent pas. Réessayez."}},
    {"signInLastStep", {"Last step", "Dernière étape"}},
    {"signInSetOwnPin", {"Set your own PIN", "Définissez votre code PIN"}},
    // Salesperson login
    {"signInSalesTitle", {"Salesperson login", "Connexion vendeur"}},
    {"signInSalesPrompt",
     {"Enter the email your owner registered you with.", "Entrez l'email que votre patron a enregistré."}},
    {"signInEmailHint", {"Your email address", "Votre adresse email"}},
    {"signInYouWorkAt", {"You work at", "Vous travaillez chez"}},
    {"signInContinueToPin", {"Continue to PIN", "Continuer vers le PIN"}},
    {"signInSalesNotFound",
     {"No account found. Ask your owner to add you.", "Aucun compte trouvé. Demandez à votre patron de vous ajouter."}},
    {"signInTemporaryPinPrompt",
     {"Enter the temporary PIN from your invitation email", "Entrez le code temporaire de votre email d'invitation"}},
    {"signInOwnPinPrompt", {"Enter your 4-digit PIN to continue", "Entrez votre PIN à 4 chiffres pour continuer"}},
    {"signInFirstLoginNotice",
     {"You will set your own PIN right after this.", "Vous définirez votre propre code juste après."}},
}};

}  // namespace qiro::auth
