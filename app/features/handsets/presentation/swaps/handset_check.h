#pragma once
// What the swap and trade-in screens share about the phone coming in: the
// texts of its IMEI's problems, the verdict of a passport check, the
// condition fields of the phones template for the views, the rule that a
// right is read from the current store (no current store: not refused, as
// the navigation does) with the store's id and name, and how a screen
// closes after its commit.
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/language.h"
#include "features/categories/domain/models/category_template.h"
#include "features/handsets/domain/models/device_passport.h"
#include "features/inventory/domain/identity/imei.h"

class QObject;

namespace qiro {
class StoreBloc;
class LocaleCubit;
}

namespace qiro::inventory {

// The text under `key` of the swap texts.
QString swapText(std::string_view key, Language language);

// The problem of a typed IMEI worth telling: none for a blank input, a valid
// IMEI or no digit at all.
std::optional<ImeiProblem> typedImeiProblem(std::string_view typed);
QString imeiProblemText(ImeiProblem problem, Language language);
// What the IMEI input keeps when the view hands `typed` in place of
// `current`: its digits, at most 15. A digit typed into a full input is
// refused (`current` stays, and the view puts it back where the user was
// typing), as a length limit does; a longer paste into a shorter input
// keeps its first 15 digits.
std::string imeiInputAfter(std::string_view current, std::string_view typed);
// A non-empty IMEI that is not 15 digits: no commit takes it.
bool imeiRefused(std::string_view typed);

// "blocked", "known" or "unknown" (no passport found).
QString verdictOf(const std::optional<DevicePassport>& passport);

// The phones template's fields of the physical group, in its order, each as
// its JSON map (key, labelEn, labelFr, type, options, ...).
QVariantList conditionFieldsOf(const CategoryTemplate& templ);

// The current store's id and name in the store state; empty without one.
struct FormStore {
  std::string id;
  std::string name;
};
FormStore currentFormStore(const StoreBloc* stores);

// What a form state follows while it lives: the language, for the texts it
// gives (`onLanguage`), and the store state, whose store may arrive after
// the screen opened (a salesperson's stores load after the sign-in lands)
// and whose rights hold from then on (`onStore`).
void followStoreAndLanguage(QObject* state, StoreBloc* stores, LocaleCubit* locale, std::function<void()> onLanguage,
                            std::function<void()> onStore);

// Whether the current store grants `right`; true without a current store.
bool storeGrants(const StoreBloc* stores, std::string_view right);

// Closes a screen whose work is recorded with the result `true`. Opened
// from the sidebar it is the only page, which cannot be popped: the user's
// home replaces it, so the recorded form does not stay on screen.
void closeRecordedScreen();

inline constexpr std::string_view kPhonesTemplateId = "qiro.builtin.phones";

}  // namespace qiro::inventory
