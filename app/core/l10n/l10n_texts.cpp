/*
 * Finds shell texts by key and converts keys to and from their names, each by a linear scan of a
 * small constant table.
 */
#include "core/l10n/l10n_texts.h"

#include <utility>

namespace qiro::l10n {

namespace {

// The size is fixed by kTextCount, so a surplus row does not compile, while a missing one would
// leave an empty name paired with appTitle, the enumerator of value 0.
constexpr std::array<std::pair<std::string_view, TextKey>, kTextCount> kKeyNames{{
    {"appTitle", TextKey::appTitle},
    {"errorScreenMessage", TextKey::errorScreenMessage},
    {"couldNotStart", TextKey::couldNotStart},
    {"storageUnavailable", TextKey::storageUnavailable},
    {"tryAgain", TextKey::tryAgain},
    {"maintenanceTitle", TextKey::maintenanceTitle},
    {"maintenanceMessage", TextKey::maintenanceMessage},
    {"maintenanceChecking", TextKey::maintenanceChecking},
    {"maintenanceCheckingEvery", TextKey::maintenanceCheckingEvery},
    {"maintenanceTryAgainNow", TextKey::maintenanceTryAgainNow},
}};

}  // namespace

std::string_view textOf(TextKey key, Language language) {
  const TextTable& table = language == Language::french ? kFrenchTexts : kEnglishTexts;
  for (const TableText& entry : table) {
    if (entry.key == key) return entry.text;
  }
  return {};
}

bool keyNamed(std::string_view name, TextKey& key) {
  for (const auto& [keyName, value] : kKeyNames) {
    if (keyName == name) {
      // Written only on a match; when the answer is false the caller's value stays as it was.
      key = value;
      return true;
    }
  }
  return false;
}

std::string_view nameOf(TextKey key) {
  for (const auto& [keyName, value] : kKeyNames) {
    if (value == key) return keyName;
  }
  return {};
}

}  // namespace qiro::l10n
