/*
 * Looks up account texts and closes account pages for the state classes. The language is read at
 * each call, so a text that a caller has already stored keeps its wording after a language switch.
 */
#include "features/settings/presentation/account/account_common.h"

#include "core/bloc/locale_cubit.h"
#include "core/di/service_registry.h"
#include "core/l10n/feature_texts.h"
#include "core/router/app_router.h"
#include "features/settings/presentation/account/account_texts.h"

namespace qiro::settings {

QString accountText(const SettingsServices& services, std::string_view key) {
  const Language language = services.locale ? services.locale->language() : Language::english;
  return l10n::featureText(kAccountTexts, key, language);
}

void accountPop(const QVariant& result) {
  if (Navigator* nav = ServiceRegistry::current().find<Navigator>()) nav->pop(result);
}

}  // namespace qiro::settings
