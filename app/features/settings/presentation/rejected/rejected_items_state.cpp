/*
 * Turns the sync queue's refused entries into display rows and carries out retry and discard on
 * them. The invokable methods detach coroutines, and both actions end in load(), which is the one
 * place where the list is replaced. Each coroutine holds its own copy of the shared alive_ flag,
 * because the object may be destroyed while the queue is being awaited. A running read number lets
 * the latest load win when several overlap.
 */
#include "features/settings/presentation/rejected/rejected_items_state.h"

#include <QVariantMap>

#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "features/settings/domain/settings_rules.h"

namespace qiro::settings {

namespace rejected_items_detail {

RejectedItemView rejectedView(const QueryRow& row, Language language) {
  RejectedItemView view;
  view.id = row.readOptionalText("id").value_or("");
  view.title = rejectedTitle(row.readOptionalText("entity_type").value_or(""), language);
  view.reason = rejectedReason(row.readOptionalInt("status_code"), row.readOptionalText("error"), language);
  // A failed_at that is absent or not stored as an integer leaves the time empty instead of being
  // converted.
  if (const SqlValue* failedAt = row.find("failed_at"); failedAt && failedAt->isInteger()) {
    view.time = rejectedTime(*failedAt->toInt());
  }
  view.amount = rejectedAmount(row.readOptionalText("payload").value_or(""));
  return view;
}

}  // namespace rejected_items_detail

RejectedItemsState::RejectedItemsState(QObject* parent) : RejectedItemsState(SettingsServices::inForce(), parent) {}

RejectedItemsState::RejectedItemsState(SettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  reload();
}

// Suspended coroutines share this flag and must test it before touching any member after an await.
RejectedItemsState::~RejectedItemsState() { *alive_ = false; }

Language RejectedItemsState::language() const {
  return services_.locale ? services_.locale->language() : Language::english;
}

QVariantList RejectedItemsState::items() const {
  QVariantList out;
  // Rows of the previous read stay in items_ during a reload but are withheld here until the new
  // read finishes.
  if (loading_) return out;
  for (const RejectedItemView& item : items_) {
    out.append(QVariantMap{{"id", QString::fromStdString(item.id)},
                           {"title", QString::fromStdString(item.title)},
                           {"reason", QString::fromStdString(item.reason)},
                           {"time", QString::fromStdString(item.time)},
                           {"amount", QString::fromStdString(item.amount.value_or(""))},
                           {"hasAmount", item.amount.has_value()}});
  }
  return out;
}

void RejectedItemsState::reload() { detach(load()); }
void RejectedItemsState::retry(const QString& id) { detach(runRetry(id.toStdString())); }
void RejectedItemsState::discard(const QString& id) { detach(runDiscard(id.toStdString())); }

Task<> RejectedItemsState::load() {
  const std::shared_ptr<bool> alive = alive_;
  // With two loads running, the first holds 1 and the second 2; when the first resumes, reads_ is
  // 2, so its rows are dropped.
  const std::uint64_t read = ++reads_;
  loading_ = true;
  emit itemsChanged();
  std::optional<std::string> storeId;
  if (services_.stores) {
    const StoreState& state = services_.stores->state();
    if (state.kind != StoreStateKind::initial && state.currentStore) storeId = state.currentStore->id();
  }
  std::vector<RejectedItemView> views;
  if (services_.queue) {
    try {
      const std::vector<QueryRow> rows = co_await services_.queue->loadDeadLetters(std::move(storeId));
      // Needed before the loop, since language() reads a member of this object.
      if (!*alive) co_return;
      for (const QueryRow& row : rows) views.push_back(rejected_items_detail::rejectedView(row, language()));
    } catch (const std::exception&) {
      views.clear();  // shown as "Nothing rejected"
    }
  }
  // The flag is tested again because a throwing read skips the check above, and it comes first
  // because reads_ is itself a member.
  if (!*alive || read != reads_) co_return;
  items_ = std::move(views);
  loading_ = false;
  emit itemsChanged();
}

Task<> RejectedItemsState::runRetry(std::string id) {
  const std::shared_ptr<bool> alive = alive_;
  if (services_.queue) {
    try {
      co_await services_.queue->retryDeadLetter(std::move(id));
    } catch (const std::exception&) {
    }
  }
  // A failed retry is swallowed and the list is still read again, so the row shown follows what
  // the queue holds.
  if (!*alive) co_return;
  co_await load();
}

Task<> RejectedItemsState::runDiscard(std::string id) {
  const std::shared_ptr<bool> alive = alive_;
  if (services_.queue) {
    try {
      co_await services_.queue->discardDeadLetter(std::move(id));
    } catch (const std::exception&) {
    }
  }
  if (!*alive) co_return;
  co_await load();
}

}  // namespace qiro::settings
