#include "core/l10n/feature_texts.h"

#include <array>

#include "core/preview/preview_texts.h"
#include "core/router/router_texts.h"
#include "features/auth/presentation/auth_texts.h"
#include "features/auth/presentation/sign_in_texts.h"
#include "features/auth/presentation/sign_up_texts.h"

namespace qiro::l10n {

std::span<const FeatureTextTable> featureTextTables() {
  static const std::array<FeatureTextTable, 5> tables{
      FeatureTextTable(router::kRouterTexts),
      FeatureTextTable(auth::kAuthTexts),
      FeatureTextTable(auth::kSignInTexts),
      FeatureTextTable(auth::kSignUpTexts),
      FeatureTextTable(preview::kPreviewTexts),
  };
  return tables;
}

QString featureText(FeatureTextTable table, std::string_view key, Language language) {
  for (const FeatureText& row : table) {
    if (row.key == key) return QString::fromUtf8(inLanguage(language, row.text.english, row.text.french));
  }
  return {};
}

}  // namespace qiro::l10n
