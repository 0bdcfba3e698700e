#pragma once
// What the account screens' state classes share: their texts in the
// current language and the closing of their page.
#include <QString>
#include <QVariant>

#include <string_view>

#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

// The account table's text under `key` in the language of `services`
// (English without a language holder).
QString accountText(const SettingsServices& services, std::string_view key);
// Pops the top page with `result`; nothing without a navigator.
void accountPop(const QVariant& result = {});

}  // namespace qiro::settings
