#pragma once
// Every user-visible text of the application shell, in one English and one
// French table. A key is present exactly once in each table.
#include <array>
#include <cstddef>
#include <string_view>

#include "core/utils/language.h"

namespace qiro::l10n {

enum class TextKey {
  appTitle,
  errorScreenMessage,
  couldNotStart,
  storageUnavailable,
  tryAgain,
  maintenanceTitle,
  maintenanceMessage,
  maintenanceChecking,
  maintenanceCheckingEvery,
  maintenanceTryAgainNow,
};

inline constexpr std::size_t kTextCount = static_cast<std::size_t>(TextKey::maintenanceTryAgainNow) + 1;

struct TableText {
  TextKey key;
  std::string_view text;
};

using TextTable = std::array<TableText, kTextCount>;

inline constexpr TextTable kEnglishTexts{{
    {TextKey::appTitle, "Qiro"},
    {TextKey::errorScreenMessage, "Something went wrong.\nPlease try again."},
    {TextKey::couldNotStart, "Qiro couldn't start"},
    {TextKey::storageUnavailable,
     "Local storage is unavailable. Please relaunch the app. If this persists, free up some space on your device "
     "and try again."},
    {TextKey::tryAgain, "Try again"},
    {TextKey::maintenanceTitle, "Down for maintenance"},
    {TextKey::maintenanceMessage, "We're making improvements to serve you better. We'll be back shortly."},
    {TextKey::maintenanceChecking, "Checking status…"},
    {TextKey::maintenanceCheckingEvery, "Checking every 30 s"},
    {TextKey::maintenanceTryAgainNow, "Try again now"},
}};

// The maintenance message and status lines read the same in both languages.
inline constexpr TextTable kFrenchTexts{{
    {TextKey::appTitle, "Qiro"},
    {TextKey::errorScreenMessage, "Une erreur s'est produite.\nVeuillez réessayer."},
    {TextKey::couldNotStart, "Qiro n'a pas pu démarrer"},
    {TextKey::storageUnavailable,
     "Le stockage local est indisponible. Veuillez relancer l'application. Si le problème persiste, libérez de "
     "l'espace sur votre appareil puis réessayez."},
    {TextKey::tryAgain, "Réessayer"},
    {TextKey::maintenanceTitle, "En maintenance"},
    {TextKey::maintenanceMessage, "We're making improvements to serve you better. We'll be back shortly."},
    {TextKey::maintenanceChecking, "Checking status…"},
    {TextKey::maintenanceCheckingEvery, "Checking every 30 s"},
    {TextKey::maintenanceTryAgainNow, "Réessayer maintenant"},
}};

// The text under `key` in `language`; empty when a table lacks the key.
std::string_view textOf(TextKey key, Language language);

// The key named `name` ("maintenanceTitle"), for the views; false when no key
// has that name.
bool keyNamed(std::string_view name, TextKey& key);
// The name of `key`.
std::string_view nameOf(TextKey key);

}  // namespace qiro::l10n
