/*
 * Turns IMEI text, passports, templates and store state into the small values the swap forms show
 * or act on. IMEI helpers share Imei::check but differ in strictness: one picks a problem to
 * display, another decides whether a commit is refused. Store helpers treat a missing store as
 * permissive, and closing goes through the router.
 */
#include "features/handsets/presentation/swaps/handset_check.h"

#include <QJsonDocument>
#include <QVariant>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/models/store_model.h"
#include "core/router/app_router.h"
#include "core/router/redirects.h"
#include "core/router/router_session.h"
#include "core/utils/text.h"
#include "features/handsets/presentation/swaps/swap_texts.h"

namespace qiro::inventory {

QString swapText(std::string_view key, Language language) {
  return l10n::featureText(kSwapTexts, key, language);
}

std::optional<ImeiProblem> typedImeiProblem(std::string_view typed) {
  if (text::trimmedView(typed).empty()) return std::nullopt;
  const ImeiResult checked = Imei::check(typed);
  // Empty on a non-blank input means it holds no digit, which is not worth a warning while the
  // user types.
  if (!checked.problem || *checked.problem == ImeiProblem::Empty) return std::nullopt;
  return checked.problem;
}

QString imeiProblemText(ImeiProblem problem, Language language) {
  switch (problem) {
    case ImeiProblem::NotNumeric: return swapText("swapImeiNotNumeric", language);
    case ImeiProblem::WrongLength: return swapText("swapImeiWrongLength", language);
    case ImeiProblem::BadCheckDigit: return swapText("swapImeiBadCheckDigit", language);
    case ImeiProblem::Empty: break;
  }
  return {};
}

std::string imeiInputAfter(std::string_view current, std::string_view typed) {
  // Both sizes count digits after normalising, so separators do not matter. With 15 digits held, a
  // 16-digit text returns the old one; with 10 held, the same text goes on to inputText.
  if (Imei::normalise(typed).size() > Imei::kLength && Imei::normalise(current).size() >= Imei::kLength) {
    return Imei::inputText(current);
  }
  return Imei::inputText(typed);
}

bool imeiRefused(std::string_view typed) {
  if (text::trimmedView(typed).empty()) return false;
  const ImeiResult checked = Imei::check(typed);
  // A wrong check digit is let through. Empty on non-blank text is refused here although
  // typedImeiProblem gives no problem for it.
  return checked.problem && *checked.problem != ImeiProblem::BadCheckDigit;
}

QString verdictOf(const std::optional<DevicePassport>& passport) {
  if (!passport) return QStringLiteral("unknown");
  return passport->status == PassportStatus::Blocked ? QStringLiteral("blocked") : QStringLiteral("known");
}

QVariantList conditionFieldsOf(const CategoryTemplate& templ) {
  QVariantList fields;
  for (const CategoryField& field : templ.fields) {
    if (field.group != CategoryFieldGroup::Physical) continue;
    const std::string text = json::dump(field.toJson());
    // The round trip through JSON text turns the field's own JSON type into the QVariant maps that
    // the views read.
    fields.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(text)).toVariant());
  }
  return fields;
}

FormStore currentFormStore(const StoreBloc* stores) {
  if (!stores || !stores->state().currentStore) return {};
  const auto& current = *stores->state().currentStore;
  return FormStore{.id = current.id(), .name = current.name()};
}

void followStoreAndLanguage(QObject* state, StoreBloc* stores, LocaleCubit* locale, std::function<void()> onLanguage,
                            std::function<void()> onStore) {
  if (locale) QObject::connect(locale, &LocaleCubit::localeChanged, state, std::move(onLanguage));
  if (stores) QObject::connect(stores, &StoreBloc::stateChanged, state, std::move(onStore));
}

bool storeGrants(const StoreBloc* stores, std::string_view right) {
  if (!stores) return true;
  const auto& current = stores->state().currentStore;
  return !current || current->hasPermission(right);
}

void closeRecordedScreen() {
  Navigator& nav = navigator();
  if (nav.canPop()) {
    nav.pop(QVariant(true));
    return;
  }
  // The home of the user signed in now, as the router's session tells it.
  const router::RouterSession* session = serviceInForce<router::RouterSession>();
  // Without a session, or with one whose home is not set, the route for no user is taken.
  nav.go(session && session->home ? session->home() : router::homeRouteForUser(nullptr));
}

}  // namespace qiro::inventory
