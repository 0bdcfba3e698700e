#pragma once
// What the swap and trade-in screens share about the phone coming in: the
// texts of its IMEI's problems, the verdict of a passport check, the
// condition fields of the phones template for the views, and the rule that a
// right is read from the current store (no current store: not refused, as
// the navigation does).
#include <QString>
#include <QVariantList>

#include <optional>
#include <string>
#include <string_view>

#include "core/utils/language.h"
#include "features/inventory/domain/identity/imei.h"
#include "features/inventory/domain/models/category_template.h"
#include "features/inventory/domain/models/device_passport.h"

namespace qiro {
class StoreBloc;
}

namespace qiro::inventory {

// The text under `key` of the swap texts.
QString swapText(std::string_view key, Language language);

// The problem of a typed IMEI worth telling: none for a blank input, a valid
// IMEI or no digit at all.
std::optional<ImeiProblem> typedImeiProblem(std::string_view typed);
QString imeiProblemText(ImeiProblem problem, Language language);
// A non-empty IMEI that is not 15 digits: no commit takes it.
bool imeiRefused(std::string_view typed);

// "blocked", "known" or "unknown" (no passport found).
QString verdictOf(const std::optional<DevicePassport>& passport);

// The phones template's fields of the physical group, in its order, each as
// its JSON map (key, labelEn, labelFr, type, options, ...).
QVariantList conditionFieldsOf(const CategoryTemplate& templ);

// Whether the current store grants `right`; true without a current store.
bool storeGrants(const StoreBloc* stores, std::string_view right);

inline constexpr std::string_view kPhonesTemplateId = "qiro.builtin.phones";

}  // namespace qiro::inventory
