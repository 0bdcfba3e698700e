/*
 * Keeps the language code in memory in step with the one in the settings box. A new code is
 * written to the box first and reaches emitCode only if that succeeded; emitCode is the one place
 * that changes code_ after construction and signals it.
 */
#include "core/bloc/locale_cubit.h"
#include "core/bloc/settings_sources.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <exception>
#include <type_traits>

#include "core/di/service_locator.h"
#include "core/storage/cache/cache_keys.h"
#include "core/utils/log.h"

namespace qiro {

static_assert(!std::is_default_constructible_v<LocaleCubit>, "QML must take the instance from create()");

LocaleCubit::LocaleCubit(SettingsSources sources, bool load, QObject* parent)
    : QObject(parent), sources_(std::move(sources)) {
  if (!load) return;
  try {
    this->load();
  } catch (const std::exception& e) {
    // Nobody awaits the load: its failure is the application's uncaught
    // error, and the language stays English.
    logLine("bootstrap", std::string("uncaught: ") + e.what());
  }
}

void LocaleCubit::load() {
  auto box = openSettingsOf(sources_);
  if (!box) throw BoxError(box.error());
  const std::string key(cache::kLocale);
  const BoxValue* stored = (*box)->get(key);
  // A missing entry and one that is not a string both end up null here, and both are replaced
  // below by the platform's language.
  const std::string* text = stored ? stored->getIf<std::string>() : nullptr;
  if (text) {
    emitCode(*text);
    return;
  }
  std::string code = platformLanguageOf(sources_) == "fr" ? "fr" : "en";
  if (auto written = (*box)->put(key, code); !written) throw BoxError(written.error());
  emitCode(std::move(code));
}

Result<> LocaleCubit::setLocale(const std::string& code) {
  auto box = openSettingsOf(sources_);
  if (!box) return fail(box.error());
  if (auto written = (*box)->put(std::string(cache::kLocale), code); !written) return written;
  emitCode(code);
  return {};
}

Result<> LocaleCubit::toggleLocale() { return setLocale(code_ == "en" ? "fr" : "en"); }

// Setting the same code again sends no signal, so a load that finds "en" is silent.
void LocaleCubit::emitCode(std::string code) {
  if (code == code_) return;
  code_ = std::move(code);
  emit localeChanged();
}

LocaleCubit* LocaleCubit::create(QQmlEngine*, QJSEngine*) {
  if (auto* found = locate<LocaleCubit>()) {
    // Without this the QML engine could delete an instance that the registry owns.
    QJSEngine::setObjectOwnership(found, QJSEngine::CppOwnership);
    return found;
  }
  return new LocaleCubit(SettingsSources{}, false);
}

}  // namespace qiro
