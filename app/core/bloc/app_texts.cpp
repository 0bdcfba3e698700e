#include "core/bloc/app_texts.h"

#include <QJSEngine>

#include "core/bloc/locale_cubit.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/l10n/l10n_texts.h"

namespace qiro {

QVariantMap appTextsIn(Language language) {
  const l10n::TextTable& table = language == Language::french ? l10n::kFrenchTexts : l10n::kEnglishTexts;
  QVariantMap texts;
  for (const l10n::TableText& entry : table) {
    texts.insert(QString::fromUtf8(l10n::nameOf(entry.key)),
                 QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())));
  }
  for (const l10n::FeatureTextTable& feature : l10n::featureTextTables()) {
    for (const l10n::FeatureText& row : feature) {
      texts.insert(QString::fromUtf8(row.key.data(), static_cast<qsizetype>(row.key.size())),
                   QString::fromUtf8(inLanguage(language, row.text.english, row.text.french)));
    }
  }
  return texts;
}

AppTexts::AppTexts(LocaleCubit& locale, QObject* parent) : QObject(parent), locale_(locale) {
  connect(&locale_, &LocaleCubit::localeChanged, this, &AppTexts::currentChanged);
}

QVariantMap AppTexts::current() const { return appTextsIn(locale_.language()); }

QVariantMap AppTexts::inLanguage(const QString& code) const {
  return appTextsIn(code.startsWith(QLatin1String("fr"), Qt::CaseInsensitive) ? Language::french : Language::english);
}

AppTexts* AppTexts::create(QQmlEngine*, QJSEngine*) {
  if (auto* locale = locate<LocaleCubit>()) return new AppTexts(*locale);
  // Views without services: English for good, owned by the texts.
  auto* locale = new LocaleCubit(SettingsSources{}, false);
  auto* texts = new AppTexts(*locale);
  locale->setParent(texts);
  return texts;
}

}  // namespace qiro
