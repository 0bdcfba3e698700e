/*
 * Supplies the sign-up wording as a constant table of keys with an English and a French string,
 * grouped by step. The state classes name these keys in two ways: OtpState asks signup::text for
 * signUpOtpSentTo and signUpResendIn and fills in %1 itself, while messages such as
 * signUpCouldNotSendCode, or signUpCouldNotStart in CreatePinState, are emitted as a SnackText
 * built from the key. Nothing checks at compile time that a key used there exists here, so the row
 * and its uses have to change together.
 */
#pragma once
// The texts of the sign-up screens (phone, one-time code, PIN, name, e-mail,
// store type and store details), in English and French. Texts with "%1",
// "%2", "%3" are filled in by the screens' state classes.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::auth {

// Raise or lower 50 together with the rows, as the array type fixes their number. Markers are
// matched by number and not by position, so a translation may reorder them but must keep each one.
// With France, 9 and +33, signUpPhoneLength reads "Check the number. A France number has 9 digits
// after +33." In signUpResendIn the s directly follows the marker, so 120 gives "Resend code in
// 120s". The 6 in signUpOtpSentTo is literal text: it agrees with OtpBoxes::kCount but does not
// follow it, so changing the number of boxes means editing both languages here.
inline constexpr std::array<l10n::FeatureText, 50> kSignUpTexts{{
    // Phone.
    {"signUpPhoneTitle", {"What's your phone number?", "Quel est votre numéro ?"}},
    {"signUpSmsOnce", {"This is the only time you will receive an SMS.",
                       "C'est la seule fois que vous recevrez un SMS."}},
    {"signUpPhoneHint", {"Phone number", "Numéro de téléphone"}},
    {"signUpLegalPrefix", {"By continuing, you agree to our ", "En continuant, vous acceptez notre "}},
    {"signUpPrivacyPolicy", {"Privacy Policy", "Politique de confidentialité"}},
    {"signUpLegalAnd", {" and ", " et nos "}},
    {"signUpTermsOfService", {"Terms of Service", "Conditions d'utilisation"}},
    {"signUpContinue", {"Continue", "Continuer"}},
    // %1 country name, %2 national digits, %3 dial code.
    {"signUpPhoneLength", {"Check the number. A %1 number has %2 digits after %3.",
                           "Vérifiez le numéro. Un numéro %1 comporte %2 chiffres après %3."}},
    {"signUpPhoneMinDigits", {"Enter at least 8 digits", "Entrez au moins 8 chiffres"}},
    // One-time code.
    {"signUpOtpTitle", {"Enter verification code", "Entrez le code de vérification"}},
    {"signUpOtpSentTo", {"We sent a 6-digit code to %1", "Nous avons envoyé un code à 6 chiffres au %1"}},
    {"signUpOtpSendFailed", {"Failed to send code. Tap \"Resend\" to try again.",
                             "Échec de l'envoi du code. Touchez « Renvoyer » pour réessayer."}},
    {"signUpResendCode", {"Resend code", "Renvoyer le code"}},
    {"signUpResendIn", {"Resend code in %1s", "Renvoyer le code dans %1s"}},
    {"signUpSendingCode", {"Sending verification code…", "Envoi du code de vérification…"}},
    {"signUpVerifying", {"Verifying...", "Vérification..."}},
    {"signUpCouldNotSendCode", {"Could not send verification code. Please try again.",
                                "Impossible d'envoyer le code de vérification. Veuillez réessayer."}},
    {"signUpStillSending", {"Still sending verification code. Please wait.",
                            "Envoi du code de vérification en cours. Veuillez patienter."}},
    {"signUpVerificationFailed", {"Verification failed. Please try again.",
                                  "Échec de la vérification. Veuillez réessayer."}},
    // PIN.
    {"signUpCreatePin", {"Create your PIN", "Créez votre code PIN"}},
    {"signUpConfirmPin", {"Confirm your PIN", "Confirmez votre code PIN"}},
    {"signUpPinMismatch", {"PINs don't match. Try again.", "Les codes ne correspondent pas. Réessayez."}},
    {"signUpCouldNotStart", {"Could not start sign up. Try again.", "Impossible de démarrer l'inscription. Réessayez."}},
    // Name and e-mail.
    {"signUpNameTitle", {"What's your name?", "Comment vous appelez-vous ?"}},
    {"signUpFullNameHint", {"Full name", "Nom complet"}},
    {"signUpNext", {"Next", "Suivant"}},
    {"signUpEmailTitle", {"What's your email?", "Quelle est votre adresse email ?"}},
    {"signUpEmailOptional", {"Optional — you can add this later", "Optionnel — vous pourrez l'ajouter plus tard"}},
    {"signUpEmailHint", {"Email address", "Adresse email"}},
    {"signUpEmailInvalid", {"Enter a valid email address", "Entrez une adresse email valide"}},
    {"signUpSkipForNow", {"Skip for now", "Passer pour l'instant"}},
    // Store type.
    {"signUpStoreTypeTitle", {"What type of store?", "Quel type de boutique ?"}},
    {"signUpStoreTypeSubtitle", {"Select the category that best describes your business.",
                                 "Sélectionnez la catégorie qui décrit le mieux votre activité."}},
    {"signUpSelectCategory", {"Please select a store category", "Veuillez sélectionner une catégorie de boutique"}},
    {"signUpCategoryGrocery", {"Grocery", "Alimentation"}},
    {"signUpCategoryElectronics", {"Electronics", "Électronique"}},
    {"signUpCategoryClothing", {"Clothing", "Vêtements"}},
    {"signUpCategoryCosmetics", {"Cosmetics", "Cosmétiques"}},
    {"signUpCategoryPharmacy", {"Pharmacy", "Pharmacie"}},
    {"signUpCategoryHardware", {"Hardware", "Quincaillerie"}},
    {"signUpCategoryRestaurant", {"Restaurant", "Restaurant"}},
    {"signUpCategoryBookshop", {"Bookshop", "Librairie"}},
    {"signUpCategoryGeneral", {"General", "Général"}},
    // Store details.
    {"signUpStoreDetailsTitle", {"Store details", "Détails de la boutique"}},
    {"signUpStoreNameHint", {"Store name", "Nom de la boutique"}},
    {"signUpCityHint", {"City", "Ville"}},
    {"signUpSettingUpStore", {"Setting up your store...", "Configuration de votre boutique..."}},
    {"signUpCreateStore", {"Create Store", "Créer la boutique"}},
    {"signUpInvalidStoreAnswer", {"Invalid server response while creating store",
                                  "Réponse du serveur invalide lors de la création de la boutique"}},
}};

}  // namespace qiro::auth
