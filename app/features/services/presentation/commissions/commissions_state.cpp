/*
 * Turns a store's commission rows into display cards and publishes them to a list model through a
 * shared watch feed. Construction connects the feed to the model, subscribes to language changes
 * and starts the first load. load() keeps the raw rows in rows_, and deliverCards() formats them
 * into the feed, so a language change can rebuild the cards without another fetch. Overlapping
 * loads are told apart by the requests_ counter, and life_ stops a resumed load from touching a
 * destroyed object.
 */
#include "features/services/presentation/commissions/commissions_state.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/error/api_exception.h"
#include "core/l10n/feature_texts.h"
#include "core/utils/number_format.h"
#include "core/utils/task.h"
#include "features/services/presentation/commissions/commissions_texts.h"

namespace qiro::services {

namespace commissions_state_detail {

// A rate without decimals when whole, else with one.
std::string rateOf(double rate) {
  char buffer[64];
  // A rate of 10 prints as "10" and 12.5 as "12.5". The whole-number test runs before rounding, so
  // 9.96 prints as "10.0", not "10".
  std::snprintf(buffer, sizeof buffer, std::trunc(rate) == rate ? "%.0f" : "%.1f", rate);
  return buffer;
}

}  // namespace commissions_state_detail

CommissionCard commissionCard(const CommissionRow& row, std::size_t index, Language language) {
  CommissionCard card;
  // The key is the row's position, so two workers with the same name still get separate cards.
  card.key = std::to_string(index);
  card.name = QString::fromStdString(row.name);
  const QString unit = l10n::featureText(kCommissionsTexts, "commissionsServicesUnit", language);
  card.details = QString::number(row.serviceCount) + unit + QStringLiteral(" · ") +
                 QString::fromStdString(numfmt::decimal(row.revenue, 0)) + QStringLiteral(" · ") +
                 QString::fromStdString(commissions_state_detail::rateOf(row.commissionRate)) + QStringLiteral("%");
  card.commission = QString::fromStdString(numfmt::decimal(row.commission, 0));
  return card;
}

CommissionCardModel::CommissionCardModel(QObject* parent)
    : WatchedListModel(
          {
              {"name", [](const CommissionCard& c) { return QVariant(c.name); }},
              {"details", [](const CommissionCard& c) { return QVariant(c.details); }},
              {"commission", [](const CommissionCard& c) { return QVariant(c.commission); }},
          },
          [](const CommissionCard& c) { return c.key; }, parent) {}

CommissionsServices CommissionsServices::fromRegistry() {
  CommissionsServices s;
  s.stores = locate<StoreBloc>();
  s.locale = locate<LocaleCubit>();
  if (ServiceRepository* catalogue = locate<ServiceRepository>()) {
    s.fetch = [catalogue](std::string storeId) { return catalogue->getCommissions(std::move(storeId)); };
  }
  return s;
}

CommissionsState::CommissionsState(QObject* parent) : CommissionsState(CommissionsServices::fromRegistry(), parent) {}

CommissionsState::CommissionsState(CommissionsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), model_(std::make_unique<CommissionCardModel>()) {
  // The feed has to exist and be attached before load() starts, because deliverCards()
  // dereferences it.
  feed_ = std::make_shared<Watch<std::vector<CommissionCard>>::State>();
  model_->setWatch(Watch<std::vector<CommissionCard>>(feed_));
  if (services_.locale) {
    connect(services_.locale, &LocaleCubit::localeChanged, this, &CommissionsState::onLanguageChanged);
  }
  detach(load());
}

CommissionsState::~CommissionsState() = default;

Language CommissionsState::language() const {
  return services_.locale ? services_.locale->language() : Language::english;
}

QString CommissionsState::text(std::string_view key) const {
  return l10n::featureText(kCommissionsTexts, key, language());
}

void CommissionsState::reload() { detach(load()); }

void CommissionsState::deliverCards() {
  std::vector<CommissionCard> cards;
  for (std::size_t i = 0; i < rows_.size(); ++i) cards.push_back(commissionCard(rows_[i], i, language()));
  feed_->deliver(std::move(cards));
}

// The cards are made again in the new language; an error, whose text came
// with the answer, is asked for again.
void CommissionsState::onLanguageChanged() {
  // A load under way builds its cards in whatever language is current when its answer arrives, so
  // nothing needs doing here.
  if (loading_) return;
  if (error_.isEmpty()) {
    deliverCards();
    emit changed();
  } else {
    reload();
  }
}

Task<> CommissionsState::load() {
  const auto alive = life_.watch();
  // Counted before the early return below, so a load that finds no store also invalidates an older
  // request still waiting.
  const std::uint64_t request = ++requests_;
  const std::string storeId = services_.stores ? services_.stores->currentStoreId().toStdString() : "";
  if (storeId.empty() || !services_.fetch) {
    loading_ = false;
    error_ = text("commissionsEmpty");
    emit changed();
    co_return;
  }
  loading_ = true;
  error_.clear();
  emit changed();
  // Both the object and the request number may have changed while this waits. The life token is
  // tested first because requests_ is itself a member.
  auto result = co_await services_.fetch(storeId);
  // Only the latest request's answer stands.
  if (!alive || request != requests_) co_return;
  loading_ = false;
  if (result) {
    rows_ = std::move(*result);
    deliverCards();
  } else {
    // rows_ and the delivered cards stay as they were on failure; only the error text is set.
    error_ = QString::fromStdString(result.error());
  }
  emit changed();
}

}  // namespace qiro::services
