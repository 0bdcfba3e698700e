/*
 * Builds a key-to-text map by walking the whole sign-in table on each call, taking one language
 * from every row.
 */
#include "features/auth/presentation/login/sign_in_text_table.h"

#include "features/auth/presentation/sign_in_texts.h"

namespace qiro::auth {

QVariantMap SignInTexts::inLanguage(const QString& code) {
  // The match is exact, so "FR" or "fr-CM" gives English.
  const Language language = code == QStringLiteral("fr") ? Language::french : Language::english;
  QVariantMap out;
  for (const l10n::FeatureText& row : kSignInTexts) {
    out.insert(QString::fromUtf8(row.key.data(), static_cast<qsizetype>(row.key.size())),
               QString::fromUtf8(qiro::inLanguage(language, row.text.english, row.text.french)));
  }
  return out;
}

}  // namespace qiro::auth
