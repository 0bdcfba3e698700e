/*
 * Gives QML the texts of one language as a script object that fetches them on demand.
 * AppTexts::current picks the slot for the locale's language and, when it is empty, runs a script
 * factory whose proxy calls back into AppTextLookup for single texts and for the key list. The
 * object is then kept, so a change of language only selects the other slot, and localeChanged is
 * passed on as currentChanged to make bindings read again. appTextsIn takes a separate path: it
 * copies the tables into a plain map, for inLanguage and as the fallback when no proxy could be
 * made.
 */
#include "core/bloc/app_texts.h"

#include <QJSEngine>

#include <algorithm>
#include <string_view>

#include "core/bloc/locale_cubit.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/l10n/l10n_texts.h"

namespace qiro {

namespace {

const l10n::TextsByName& textIndex(Language language) { return l10n::textsByName(language); }

// Script passes the language as a plain number, so it is compared instead of cast: a number other
// than French's becomes English and no invalid enumerator can arise.
Language languageOf(int language) {
  return language == static_cast<int>(Language::french) ? Language::french : Language::english;
}

// Makes the views' texts object of one language: a proxy that asks the
// lookup for a text the first time it is read and keeps it. Unknown keys
// read as undefined; the names of a plain object (toString, valueOf...)
// stay reachable; the object lists every key.
constexpr auto kTextsObjectFactory = R"js(
(function (lookup) {
    return function (language) {
        const known = Object.create(null)
        function text(key) {
            if (typeof key !== "string")
                return undefined
            if (key in known)
                return known[key]
            const value = lookup.textIn(language, key)
            if (value !== undefined)
                known[key] = value
            return value
        }
        return new Proxy(known, {
            get: function (target, key) {
                const value = text(key)
                return value !== undefined ? value : Object.prototype[key]
            },
            has: function (target, key) {
                return text(key) !== undefined || key in Object.prototype
            },
            ownKeys: function (target) {
                const keys = Array.from(lookup.keysIn(language))
                for (const key of Object.keys(target)) {
                    if (keys.indexOf(key) < 0)
                        keys.push(key)
                }
                return keys
            },
            getOwnPropertyDescriptor: function (target, key) {
                const value = text(key)
                if (value === undefined)
                    return undefined
                return { value: value, writable: true, enumerable: true, configurable: true }
            }
        })
    }
})
)js";

}  // namespace

QVariantMap appTextsIn(Language language) {
  const l10n::TextTable& table = language == Language::french ? l10n::kFrenchTexts : l10n::kEnglishTexts;
  QVariantMap texts;
  for (const l10n::TableText& entry : table) {
    texts.insert(QString::fromUtf8(l10n::nameOf(entry.key)),
                 QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())));
  }
  // Feature rows go in after the shared table, and insert replaces an existing key, so a feature's
  // text wins over a shared one of the same name.
  for (const l10n::FeatureTextTable& feature : l10n::featureTextTables()) {
    for (const l10n::FeatureText& row : feature) {
      texts.insert(QString::fromUtf8(row.key.data(), static_cast<qsizetype>(row.key.size())),
                   QString::fromUtf8(inLanguage(language, row.text.english, row.text.french)));
    }
  }
  return texts;
}

QJSValue AppTextLookup::textIn(int language, const QString& key) const {
  const l10n::TextsByName& index = textIndex(languageOf(language));
  const QByteArray name = key.toUtf8();
  // The view borrows the bytes of `name`, which therefore has to stay alive until the lookup is
  // done.
  const auto it = index.find(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
  // The proxy treats only undefined as unknown, so an entry with an empty text still counts as a
  // known key.
  if (it == index.end()) return QJSValue(QJSValue::UndefinedValue);
  return QJSValue(QString::fromUtf8(it->second.data(), static_cast<qsizetype>(it->second.size())));
}

QStringList AppTextLookup::keysIn(int language) const {
  QStringList keys;
  for (const auto& [key, text] : textIndex(languageOf(language))) {
    keys.push_back(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The lookup is a child of this object: a QObject with a parent is not collected by the script
// engine, although newQObject hands it to script. `locale` is held by reference and must outlive
// this object.
AppTexts::AppTexts(LocaleCubit& locale, QJSEngine* engine, QObject* parent)
    : QObject(parent), locale_(locale), engine_(engine), lookup_(new AppTextLookup(this)) {
  connect(&locale_, &LocaleCubit::localeChanged, this, &AppTexts::currentChanged);
}

QJSValue AppTexts::current() const {
  if (!engine_) return QJSValue(QJSValue::UndefinedValue);
  const int language = static_cast<int>(locale_.language());
  // A reference into the cache, slot 1 for French and 0 for English, so the assignments below fill
  // the slot itself. A default QJSValue is undefined, which marks a slot not yet built.
  QJSValue& texts = textsIn_[language == static_cast<int>(Language::french) ? 1 : 0];
  if (texts.isUndefined()) {
    if (makeTexts_.isUndefined()) {
      // Evaluating the script gives the outer function; calling that with the lookup gives the
      // function kept here, which makes one proxy per language number. Both languages share it.
      makeTexts_ = engine_->evaluate(QString::fromUtf8(kTextsObjectFactory)).call({engine_->newQObject(lookup_)});
    }
    texts = makeTexts_.call({language});
    // Without the proxy (an engine that cannot make one), every text at once.
    if (!texts.isObject()) texts = engine_->toScriptValue(appTextsIn(locale_.language()));
  }
  return texts;
}

QVariantMap AppTexts::inLanguage(const QString& code) const {
  // Only the start of the code counts: "fr_CA" and "FR" give French, "de" gives English. The map
  // is built anew on each call.
  return appTextsIn(code.startsWith(QLatin1String("fr"), Qt::CaseInsensitive) ? Language::french : Language::english);
}

AppTexts* AppTexts::create(QQmlEngine*, QJSEngine* js) {
  if (auto* locale = locate<LocaleCubit>()) return new AppTexts(*locale, js);
  // Views without services: English for good, owned by the texts.
  auto* locale = new LocaleCubit(SettingsSources{}, false);
  auto* texts = new AppTexts(*locale, js);
  // The cubit has to exist before the texts that refer to it, so its parent can only be set now.
  // QObject deletes children in its base destructor, after the members of AppTexts are gone.
  locale->setParent(texts);
  return texts;
}

}  // namespace qiro
