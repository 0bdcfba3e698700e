#pragma once
// A snack bar's message as a signal spy holds it, read in one language.
#include <QVariant>

#include "core/l10n/snack_text.h"

namespace qiro::test {

inline QString snackText(const QVariant& message, Language language = Language::english) {
  return message.value<l10n::SnackText>().in(language);
}

}  // namespace qiro::test
