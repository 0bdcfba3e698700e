/*
 * Turns stock records into display-ready values for two QML-facing states, one fed by a server
 * call and one by the device's product tables. Each state reaches its data through a struct of
 * std::function services, filled from the service locator or handed in by the caller. Setting the
 * product id queues the first load; the load awaits its services, stores the answers in members
 * and emits changed(), and the getters then build lists and texts afresh on every read. Coroutines
 * take a life token before the first co_await and test it before touching members again, since the
 * object may be gone by then.
 */
#include "features/inventory/presentation/detail/stock_history_states.h"

#include <QDateTime>
#include <QLocale>
#include <QMetaObject>
#include <QVariantMap>

#include <cmath>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/sync_worker.h"
#include "core/utils/date_time.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "features/inventory/presentation/detail/detail_texts.h"

namespace qiro::inventory {

namespace stock_history_states_detail {

QString detailText(std::string_view key, Language language) {
  return l10n::featureText(kDetailTexts, key, language);
}

QLocale localeOf(Language language) {
  return QLocale(language == Language::french ? QLocale::French : QLocale::English);
}

// A signed whole number: "+2" for 0 and above, "-3" below.
QString signedText(std::int64_t n) { return n >= 0 ? QStringLiteral("+") + QString::number(n) : QString::number(n); }

// The glyph is a single UTF-16 unit, which is enough because every code in the table lies below
// 0x10000; reasonGlyph() makes a one-character string of it.
struct ReasonRow {
  std::string_view reason;
  std::string_view textKey;
  char16_t glyph;
};

// Material icons: point of sale, undo, move to inbox, swap horiz, remove
// circle outline, add box, flag; anything else two opposite arrows.
constexpr ReasonRow kReasons[] = {
    {"sale", "slReasonSale", 0xF17E},          {"refund", "slReasonRefund", 0xE166},
    {"intake", "slReasonIntake", 0xE168},      {"swap_out", "slReasonSwapOut", 0xE8D4},
    {"write_off", "slReasonWriteOff", 0xE15D}, {"restock", "slReasonRestock", 0xE146},
    {"opening", "slReasonOpening", 0xE153},    {"reconcile", "slReasonReconcile", 0xEA18},
};
constexpr char16_t kOtherReasonGlyph = 0xEA18;

// Compares exactly, case included. The pointer refers to the static table and so stays valid;
// nullptr means an unknown reason, for which both callers have a fallback.
const ReasonRow* reasonRow(const std::string& reason) {
  for (const ReasonRow& row : kReasons) {
    if (row.reason == reason) return &row;
  }
  return nullptr;
}

// The queued connection defers the work to the event loop even when the caller is on the object's
// own thread, so it runs after the current call stack has finished.
void runQueued(QObject* object, std::function<void()> work) {
  QMetaObject::invokeMethod(object, std::move(work), Qt::QueuedConnection);
}

}  // namespace stock_history_states_detail

namespace shs = stock_history_states_detail;

// ---- the server's history ----

StockHistoryCard stockHistoryCard(const Json& entry, Language language) {
  StockHistoryCard card;
  // Stays 0 when the entry is not an object or the field is absent or not a number; the card then
  // reads "+0" and counts as positive.
  std::int64_t change = 0;
  if (entry.is_object()) {
    const auto amount = entry.find("changeAmount");
    if (amount != entry.end() && amount->is_number()) {
      // A fractional amount is cut toward zero: 2.9 becomes 2 and -2.7 becomes -2.
      change = amount->is_number_float() ? static_cast<std::int64_t>(std::trunc(amount->get<double>()))
                                         : amount->get<std::int64_t>();
    }
  }
  card.positive = change >= 0;
  card.changeText = shs::signedText(change);

  std::string note;
  if (entry.is_object()) {
    const auto found = entry.find("note");
    if (found != entry.end() && found->is_string()) note = found->get<std::string>();
  }
  // An empty note is treated like a missing one, so the card always has a text.
  card.noteText = note.empty() ? shs::detailText("shStockUpdate", language) : QString::fromStdString(note);

  // Kept as the result when the time is absent, not a string, or cannot be parsed.
  card.timeText = QStringLiteral("--");
  if (entry.is_object()) {
    const auto created = entry.find("createdAt");
    if (created != entry.end() && created->is_string()) {
      if (const auto at = DateTime::tryParse(created->get<std::string>())) {
        const QDateTime local = at->toLocal().toQDateTime();
        // The pattern fixes the order of day and month, while the locale passed to toString()
        // supplies the month's name.
        const QString pattern = language == Language::french ? QStringLiteral("d MMM yyyy HH:mm")
                                                             : QStringLiteral("MMM d, yyyy HH:mm");
        card.timeText = shs::localeOf(language).toString(local, pattern);
      }
    }
  }
  return card;
}

StockHistoryState::StockHistoryState(QObject* parent) : StockHistoryState(StockHistoryServices::fromRegistry(), parent) {}

StockHistoryState::StockHistoryState(StockHistoryServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

StockHistoryState::~StockHistoryState() = default;

Language StockHistoryState::language() const {
  return services_.locale ? services_.locale->language() : Language::english;
}

// Only the first real change of id starts a load. An empty id equals the initial value and returns
// at once, and a later change just emits inputsChanged(), so the entries of the earlier product
// stay until reload() is called.
void StockHistoryState::setProductId(const QString& id) {
  if (id == productId_) return;
  productId_ = id;
  emit inputsChanged();
  if (!started_) {
    started_ = true;
    const auto alive = life_.watch();
    // Queued so that other properties set in the same pass, such as the name, are in before the
    // load begins. The token is tested because the lambda holds a bare `this`.
    shs::runQueued(this, [this, alive] {
      if (alive) detach(load());
    });
  }
}

void StockHistoryState::setProductName(const QString& name) {
  if (name == productName_) return;
  productName_ = name;
  emit inputsChanged();
}

QVariantList StockHistoryState::entries() const {
  QVariantList list;
  for (const Json& entry : entries_) {
    // Cards are formatted on each read, so the language in force at that moment decides their
    // texts.
    const StockHistoryCard card = stockHistoryCard(entry, language());
    list.push_back(QVariantMap{{"positive", card.positive},
                               {"changeText", card.changeText},
                               {"noteText", card.noteText},
                               {"timeText", card.timeText}});
  }
  return list;
}

void StockHistoryState::reload() { detach(load()); }

// Awaits the saved store id, then the history for that store and product. The entries are replaced
// only by a successful answer; a failure leaves the previous list in place.
Task<> StockHistoryState::load() {
  const auto alive = life_.watch();
  loading_ = true;
  emit changed();
  std::optional<std::string> storeId;
  if (services_.savedStoreId) storeId = co_await services_.savedStoreId();
  if (!alive) co_return;
  // A missing or empty store id and an absent history service end the same way: loading stops, the
  // list is untouched and the "pdNoStore" message goes out.
  if (!storeId || storeId->empty() || !services_.history) {
    loading_ = false;
    emit changed();
    emit message(l10n::SnackText::key("pdNoStore"), QStringLiteral("error"));
    co_return;
  }
  Either<std::vector<Json>> answer = co_await services_.history(*storeId, productId_.toStdString());
  if (!alive) co_return;
  loading_ = false;
  if (answer) entries_ = std::move(*answer);
  emit changed();
  // Sent after changed(), so whoever handles the message already sees loading as false.
  if (!answer) emit message(l10n::SnackText::failure(answer.error()), QStringLiteral("error"));
}

// A service whose backing object is not registered stays an empty function, which load() tests for
// before calling.
StockHistoryServices StockHistoryServices::fromRegistry() {
  StockHistoryServices services;
  services.locale = locate<LocaleCubit>();
  if (SecureStorageService* secure = locate<SecureStorageService>()) {
    services.savedStoreId = [secure]() -> Task<std::optional<std::string>> {
      co_return co_await secure->read(std::string(SecureStorageService::kCurrentStoreId));
    };
  }
  if (InventoryRepository* repository = locate<InventoryRepository>()) {
    services.history = [repository](std::string storeId, std::string productId) -> Task<Either<std::vector<Json>>> {
      co_return co_await repository->getStockHistory(std::move(storeId), std::move(productId));
    };
  }
  return services;
}

// ---- the device's ledger ----

StockLedgerState::StockLedgerState(QObject* parent) : StockLedgerState(StockLedgerServices::fromRegistry(), parent) {}

StockLedgerState::StockLedgerState(StockLedgerServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

StockLedgerState::~StockLedgerState() = default;

Language StockLedgerState::language() const {
  return services_.locale ? services_.locale->language() : Language::english;
}

// The flag is set before queueing, so several setter calls in one pass still queue a single load.
void StockLedgerState::startOnce() {
  if (started_) return;
  started_ = true;
  const auto alive = life_.watch();
  // Once every input given at creation is in.
  shs::runQueued(this, [this, alive] {
    if (alive) detach(load());
  });
}

// Unlike StockHistoryState, this calls startOnce() even for an unchanged id, so setting an empty
// id also starts the first load. Later changes of id do not load again.
void StockLedgerState::setProductId(const QString& id) {
  if (id != productId_) {
    productId_ = id;
    emit inputsChanged();
  }
  startOnce();
}

// Starts nothing: the store id is used only by correctAsync(), which reads it at the time of the
// call.
void StockLedgerState::setStoreId(const QString& id) {
  if (id == storeId_) return;
  storeId_ = id;
  emit inputsChanged();
}

void StockLedgerState::setProductName(const QString& name) {
  if (name == productName_) return;
  productName_ = name;
  emit inputsChanged();
}

QString StockLedgerState::countText() const {
  return shs::detailText("slInStockNow", language()) + QString::number(count_);
}

// The sentence is put together from three translated pieces around the two numbers: the product
// row's count first, the movements' sum second. correctQuestion() keeps the same order.
QString StockLedgerState::mismatchText() const {
  const Language l = language();
  return shs::detailText("slMismatchBefore", l) + QString::number(count_) + shs::detailText("slMismatchMiddle", l) +
         QString::number(balance_) + shs::detailText("slMismatchAfter", l);
}

QString StockLedgerState::correctQuestion() const {
  const Language l = language();
  return shs::detailText("slCorrectBefore", l) + QString::number(count_) + shs::detailText("slCorrectMiddle", l) +
         QString::number(balance_) + shs::detailText("slCorrectAfter", l);
}

QString StockLedgerState::reasonLabel(const std::string& reason, Language language) {
  if (const shs::ReasonRow* row = shs::reasonRow(reason)) return shs::detailText(row->textKey, language);
  QString label = QString::fromStdString(reason);
  // An unknown reason such as "stock_take" is shown as "stock take", in either language.
  label.replace(QLatin1Char('_'), QLatin1Char(' '));
  return label;
}

QString StockLedgerState::reasonGlyph(const std::string& reason) {
  const shs::ReasonRow* row = shs::reasonRow(reason);
  return QString(QChar(row ? row->glyph : shs::kOtherReasonGlyph));
}

QVariantList StockLedgerState::movements() const {
  QVariantList list;
  const QLocale locale = shs::localeOf(language());
  for (const LedgerMovement& m : movements_) {
    QString time;
    // A movement without a time gets an empty text, not the "--" of a server card.
    if (m.createdAtMillis) {
      time = locale.toString(QDateTime::fromMSecsSinceEpoch(*m.createdAtMillis).toLocalTime(),
                             QStringLiteral("dd MMM yyyy, HH:mm"));
    }
    // A note of nothing but white space becomes empty here, the same as no note.
    const std::string note = m.note ? text::trimmed(*m.note) : std::string();
    list.push_back(QVariantMap{{"glyph", reasonGlyph(m.reason)},
                               {"label", reasonLabel(m.reason, language())},
                               {"timeText", time},
                               {"note", QString::fromStdString(note)},
                               {"deltaText", m.delta > 0 ? QStringLiteral("+") + QString::number(m.delta)
                                                         : QString::number(m.delta)},
                               {"positive", m.delta > 0}});
  }
  return list;
}

// Reads movements, balance and count one after the other into locals and stores them together
// after the last await. The getters therefore never show new movements beside an old balance or
// count.
Task<> StockLedgerState::load() {
  if (!services_.movements || !services_.balance || !services_.count) co_return;
  const auto alive = life_.watch();
  // Copied once so that all three reads concern the same product even if the id is changed while
  // one of them is pending.
  const std::string productId = productId_.toStdString();
  std::vector<LedgerMovement> movements = co_await services_.movements(productId);
  if (!alive) co_return;
  const std::int64_t balance = co_await services_.balance(productId);
  if (!alive) co_return;
  const std::optional<std::int64_t> count = co_await services_.count(productId);
  if (!alive) co_return;
  movements_ = std::move(movements);
  balance_ = balance;
  // A missing product row counts as 0, so a ledger that sums to 5 without a row shows up as a
  // mismatch of 0 against 5.
  count_ = count.value_or(0);
  loading_ = false;
  emit changed();
}

void StockLedgerState::correct() { detach(correctAsync()); }

// Runs the rebuild for the current store and product, announces it, then loads again. The balance
// returned by the rebuild is not used: the figures on screen come from the fresh read.
Task<> StockLedgerState::correctAsync() {
  if (!services_.rebuild) co_return;
  const auto alive = life_.watch();
  co_await services_.rebuild(storeId_.toStdString(), productId_.toStdString());
  if (!alive) co_return;
  emit message(l10n::SnackText::key("slCorrected"), QString());
  co_await load();
}

StockLedgerServices StockLedgerServices::fromRegistry() {
  StockLedgerServices services;
  services.locale = locate<LocaleCubit>();
  AppDatabase* db = locate<AppDatabase>();
  // Without a database only the locale is filled in; load() and correctAsync() find their
  // functions empty and return without reading or writing.
  if (!db) return services;
  services.movements = [db](std::string productId) -> Task<std::vector<LedgerMovement>> {
    const std::vector<QueryRow> rows = co_await db->products().stockMovementsFor(std::move(productId));
    std::vector<LedgerMovement> movements;
    movements.reserve(rows.size());
    for (const QueryRow& row : rows) {
      // A null reason becomes an empty string and a null delta 0, while a missing time or note
      // stays empty, so movements() can tell it from a real value.
      movements.push_back({.reason = row.readOptionalText("reason").value_or(""),
                           .delta = row.readOptionalInt("delta").value_or(0),
                           .createdAtMillis = row.readOptionalInt("created_at"),
                           .note = row.readOptionalText("note")});
    }
    co_return movements;
  };
  services.balance = [db](std::string productId) -> Task<std::int64_t> {
    co_return co_await db->products().ledgerBalance(std::move(productId));
  };
  services.count = [db](std::string productId) -> Task<std::optional<std::int64_t>> {
    const std::optional<LocalProduct> product = co_await db->products().getProduct(std::move(productId));
    // Keeps a missing row apart from a row whose quantity is 0; load() is where the two become the
    // same.
    if (!product) co_return std::nullopt;
    co_return product->quantity;
  };
  // The correction is queued for upload: the worker is asked for a pass
  // after its commit, without waiting for it.
  SyncWorker* worker = locate<SyncWorker>();
  services.rebuild = [db, worker](std::string storeId, std::string productId) -> Task<std::int64_t> {
    const std::int64_t balance =
        co_await db->products().rebuildStockFromLedger(std::move(storeId), std::move(productId));
    if (worker) detach(worker->triggerSync());
    co_return balance;
  };
  return services;
}

}  // namespace qiro::inventory
