/*
 * Holds the list of agent orders for the current store and turns it into cards for the screen.
 * Construction and a change of status start a load, which fetches by store, status and typed
 * reference and then replaces the kept orders, or leaves them in place and marks a failure. The
 * orders are kept as raw JSON; cards() builds texts, tones and dates from them on each call, so a
 * change of language needs no new fetch, only the changed signal.
 */
#include "features/pos/presentation/agent/agent_orders_state.h"

#include <QUrl>

#include <array>

#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/services/url_launcher.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/date_time.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/pos/data/agent_orders.h"
#include "features/pos/presentation/agent/agent_orders_texts.h"

namespace qiro::pos {

namespace agent_orders_detail {

// Month names stay in English whatever the language of the other texts.
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A value shown as text: absent and null give "", text as it is, other
// values as JSON.
std::string shownText(const Json& order, const char* key) {
  const auto it = order.find(key);
  if (it == order.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// A field that must be text or absent; false when it is another type.
bool textOrAbsent(const Json& order, const char* key) {
  const auto it = order.find(key);
  return it == order.end() || it->is_null() || it->is_string();
}

bool integerOrAbsent(const Json& order, const char* key) {
  const auto it = order.find(key);
  return it == order.end() || it->is_null() || it->is_number_integer() || it->is_number_unsigned();
}

// Run integerOrAbsent on the field first: get throws when the value is text. Absent and null both
// count as 0, which the card's payout and commission lines treat as nothing to show.
std::int64_t integerOf(const Json& order, const char* key) {
  const auto it = order.find(key);
  if (it == order.end() || it->is_null()) return 0;
  return it->get<std::int64_t>();
}

// "dd MMM, HH:mm" of an ISO-8601 text in local time; "" when unreadable.
std::string shownDate(const Json& order, const char* key) {
  const auto it = order.find(key);
  if (it == order.end() || !it->is_string()) return {};
  const auto parsed = DateTime::tryParse(it->get<std::string>());
  if (!parsed) return {};
  const auto p = parsed->toLocal().parts();
  char buf[32];
  // Months count from 1, hence the minus 1 for the table. The parts are taken after toLocal, so
  // the day may differ from the one in the text.
  std::snprintf(buf, sizeof buf, "%02d %s, %02d:%02d", p.day, kMonthNames[static_cast<std::size_t>(p.month - 1)],
                p.hour, p.minute);
  return buf;
}

}  // namespace agent_orders_detail

namespace aod = agent_orders_detail;

AgentOrdersState::AgentOrdersState(QObject* parent) : QObject(parent) {
  services_.api = locate<ApiClient>();
  services_.stores = locate<StoreBloc>();
  // A function rather than a stored value, so that text() reads the language anew at each call.
  services_.language = [] { return deviceLanguage(); };
  // The cards carry texts of the language.
  if (auto* locale = locate<LocaleCubit>()) connect(locale, &LocaleCubit::localeChanged, this, &AgentOrdersState::changed);
  load();
}

AgentOrdersState::AgentOrdersState(AgentOrderServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Must be set before anything asks for a text, since text() calls it without a check.
  if (!services_.language) services_.language = [] { return deviceLanguage(); };
  load();
}

QString AgentOrdersState::text(const char* key) const {
  return l10n::featureText(kAgentOrderTexts, key, services_.language());
}

// Only keeps the text; the search runs at the next load(). The comparison is made after
// upper-casing, so typing "ab1" over a kept "AB1" signals nothing.
void AgentOrdersState::setReference(const QString& typed) {
  const QString upper = typed.toUpper();
  if (upper == referenceText_) return;
  referenceText_ = upper;
  emit changed();
}

// Choosing the status that is already set still loads again, which makes it a way to refresh.
void AgentOrdersState::setStatus(const QString& key) {
  status_ = key.toStdString();
  emit changed();
  load();
}

void AgentOrdersState::load() { detach(loadTask()); }

Task<> AgentOrdersState::loadTask() {
  const StoreModel* store = nullptr;
  if (services_.stores && services_.stores->state().currentStore) store = &*services_.stores->state().currentStore;
  // Without a store or an API there is nothing to ask, and the orders are dropped so that those of
  // an earlier store do not stay on screen.
  if (!store || store->id().empty() || !services_.api) {
    loading_ = false;
    orders_.clear();
    emit changed();
    co_return;
  }
  // Taken before the wait, because this object may be destroyed while the request is running.
  const auto alive = life_.watch();
  loading_ = true;
  failed_ = false;
  emit changed();
  Result<std::vector<Json>> answer = fail(ErrorKind::Transient, "not loaded");
  // An exception becomes an ordinary failed answer. If it left the coroutine here, loading_ would
  // stay true and the screen would not learn of the failure.
  try {
    answer = co_await fetchAgentOrders(*services_.api, store->id(), status_, referenceText_.trimmed().toStdString());
  } catch (const std::exception& e) {
    answer = fail(ErrorKind::Transient, e.what());
  }
  // No member may be touched between the wait and this test.
  if (!alive) co_return;
  loading_ = false;
  if (answer) {
    orders_ = std::move(*answer);
  } else {
    failed_ = true;  // the previous orders stay
  }
  emit changed();
}

QString AgentOrdersState::emptyKind() const {
  // An empty list says something only after a load that succeeded; while loading or after a
  // failure the answer is "".
  if (loading_ || failed_ || !orders_.empty()) return {};
  return referenceText_.trimmed().isEmpty() ? QStringLiteral("empty") : QStringLiteral("noMatch");
}

QVariantMap AgentOrdersState::cardOf(const Json& order) const {
  // One field of the wrong type turns the whole card into a map holding just "broken", so readers
  // must test that key before the others. The remaining orders keep their normal cards.
  for (const char* key : {"buyerName", "model", "variantLabel"}) {
    if (!aod::textOrAbsent(order, key)) return QVariantMap{{"broken", true}};
  }
  for (const char* key : {"amount", "shopPayout", "commissionAmount"}) {
    if (!aod::integerOrAbsent(order, key)) return QVariantMap{{"broken", true}};
  }
  const std::string status = aod::shownText(order, "status");
  // An unknown status is shown as it came, in grey; released and cancelled keep the grey tone too.
  QString label = QString::fromStdString(status);
  QString tone = QStringLiteral("grey");
  if (status == "awaiting_payment") {
    label = text("agentAwaitingPayment");
    tone = QStringLiteral("warning");
  } else if (status == "held") {
    label = text("agentHeld");
    tone = QStringLiteral("success");
  } else if (status == "released") {
    label = text("agentReleased");
  } else if (status == "refunded") {
    label = text("agentRefunded");
    tone = QStringLiteral("error");
  } else if (status == "cancelled") {
    label = text("agentCancelled");
  } else if (status == "disputed") {
    label = text("agentDisputed");
    tone = QStringLiteral("error");
  }
  const auto money = [this](std::int64_t amount) {
    return QString::fromStdString(currencyOf(services_.stores).format(amount));
  };
  const auto joined = [](std::initializer_list<std::string> parts, const char* separator) {
    QStringList kept;
    for (const auto& p : parts) {
      // Skipping empty parts avoids a stray separator: a model without a variant label gives the
      // model alone, with no trailing blank.
      if (!p.empty()) kept << QString::fromStdString(p);
    }
    return kept.join(QString::fromUtf8(separator));
  };
  const std::int64_t payout = aod::integerOf(order, "shopPayout");
  const std::int64_t commission = aod::integerOf(order, "commissionAmount");
  QStringList dates;
  if (const auto paid = aod::shownDate(order, "paidAt"); !paid.empty()) {
    dates << text("agentPaid").arg(QString::fromStdString(paid));
  }
  const auto collected = aod::shownDate(order, "collectedAt");
  if (!collected.empty()) dates << text("agentCollected").arg(QString::fromStdString(collected));
  // Tests whether the field is there, not whether it can be read: an unreadable collectedAt gives
  // no collected line but still suppresses the "holds until" line. contains comes first because []
  // on a const object requires the key to exist.
  const bool hasCollected = order.contains("collectedAt") && !order["collectedAt"].is_null();
  if (!hasCollected) {
    if (const auto holds = aod::shownDate(order, "expiresAt"); !holds.empty()) {
      dates << text("agentHoldsUntil").arg(QString::fromStdString(holds));
    }
  }
  // The phone is not among the type-checked fields because shownText also copes with a number,
  // writing 12345 as "12345".
  return QVariantMap{
      {"broken", false},
      {"reference", QString::fromStdString(aod::shownText(order, "reference"))},
      {"statusLabel", label},
      {"statusTone", tone},
      {"modelLine", joined({aod::shownText(order, "model"), aod::shownText(order, "variantLabel")}, " ")},
      {"amountText", money(aod::integerOf(order, "amount"))},
      {"payoutText", payout > 0 ? text("agentYouReceive").arg(money(payout)) : QString()},
      {"commissionText", commission > 0 ? text("agentCommission").arg(money(commission)) : QString()},
      {"buyerLine", joined({aod::shownText(order, "buyerName"), aod::shownText(order, "buyerPhone")}, " · ")},
      {"phone", QString::fromStdString(aod::shownText(order, "buyerPhone"))},
      {"dateLines", dates}};
}

QVariantList AgentOrdersState::cards() const {
  QVariantList out;
  for (const Json& order : orders_) out.push_back(cardOf(order));
  return out;
}

void AgentOrdersState::callBuyer(const QString& phone) {
  const QString number = phone.trimmed();
  if (number.isEmpty()) return;
  QUrl link;
  link.setScheme(QStringLiteral("tel"));
  link.setPath(number);
  UrlLauncher& launcher = urlLauncher();
  // The launch is tried only when the link can be opened; a refusal at either step gives the same
  // warning with the number in it, so the user can still dial by hand.
  if (!launcher.canLaunch(link) || !launcher.launchExternal(link)) {
    emit message(l10n::SnackText::key("agentNoDialer", {number}), QStringLiteral("warning"));
  }
}

}  // namespace qiro::pos
