/*
 * Drives the expense screen: it loads the store id, binds the list model to that store's watched
 * rows and recomputes the month total when the model signals a change. Save and delete run as
 * detached coroutines sharing one busy flag and one finished-sheet mark; they write through the
 * repository, and the list catches up through its watch. Results leave as signals: changed for
 * bindings, message for notices, sheetDone to close the sheet. After a suspension the coroutines
 * check a life token before touching members, since the object may have been destroyed meanwhile.
 */
#include "features/expenses/presentation/screen/expenses_state.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/design/icons.h"
#include "core/di/service_locator.h"
#include "core/error/error_presentation.h"
#include "core/l10n/feature_texts.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/money_input.h"
#include "core/utils/task.h"
#include "features/expenses/data/expense_repository.h"
#include "features/expenses/domain/expense_rules.h"
#include "features/expenses/domain/expenses_texts.h"

namespace qiro::expenses {

namespace {

QString expQs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The code below tests book and secure for null before using them, so the state can be built
// without either; it then shows no rows and writes nothing.
ExpensesServices ExpensesServices::fromRegistry() {
  ExpensesServices s;
  s.book = serviceInForce<ExpenseRepository>();
  s.secure = serviceInForce<SecureStorageService>();
  s.stores = serviceInForce<StoreBloc>();
  s.language = [] { return deviceLanguage(); };
  return s;
}

// Label, date and amount texts depend on the state's language or currency as well as on the row,
// so they can go stale while the row stays the same. The roles hold the state by reference, so it
// must outlive the model; here it is also the parent.
ExpenseRowModel::ExpenseRowModel(const ExpensesState& state, QObject* parent)
    : WatchedListModel(
          {{"expenseId", [](const LocalExpense& e) { return QVariant(expQs(e.id)); }},
           {"category", [](const LocalExpense& e) { return QVariant(expQs(e.category)); }},
           {"categoryLabel", [&state](const LocalExpense& e) { return QVariant(state.categoryLabel(expQs(e.category))); }},
           {"icon", [](const LocalExpense& e) { return QVariant(design::Icons::expenseCategory(expQs(e.category))); }},
           {"description", [](const LocalExpense& e) { return QVariant(expQs(e.description.value_or(""))); }},
           {"dateText", [&state](const LocalExpense& e) { return QVariant(state.dateText(e.expenseDate)); }},
           {"amount", [](const LocalExpense& e) { return QVariant(static_cast<qint64>(e.amount)); }},
           {"amountText", [&state](const LocalExpense& e) { return QVariant(state.money(e.amount)); }},
           {"pending",
            [](const LocalExpense& e) { return QVariant(e.syncStatus != sync::textOf(sync::RowSyncStatus::Synced)); }}},
          [](const LocalExpense& e) { return e.id; }, parent) {}

// Makes views read the roles again without new data, as a language switch needs. The guard keeps
// an empty list from announcing a range that ends at row -1.
void ExpenseRowModel::refreshAll() {
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

ExpensesState::ExpensesState(QObject* parent) : ExpensesState(ExpensesServices::fromRegistry(), parent) {}

ExpensesState::ExpensesState(ExpensesServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), rows_(new ExpenseRowModel(*this, this)) {
  // language() evaluates this function even when a language was set explicitly, because value_or
  // computes its argument first; an empty std::function would throw there.
  if (!services_.language) services_.language = [] { return Language::english; };
  // "This Month" is taken at each delivery of the list.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(rows_, signal, this, &ExpensesState::recount);
  }
  connect(rows_, &QAbstractItemModel::dataChanged, this, &ExpensesState::recount);
  connect(rows_, &QAbstractItemModel::modelReset, this, &ExpensesState::recount);
  connect(rows_, &QAbstractItemModel::rowsMoved, this, &ExpensesState::recount);
  if (services_.stores) connect(services_.stores, &StoreBloc::stateChanged, this, &ExpensesState::changed);
  // Started after the connections are made, so that the first delivery of rows is counted too.
  detach(loadStoreId());
}

ExpensesState::~ExpensesState() = default;

Language ExpensesState::language() const { return language_.value_or(services_.language()); }

QString ExpensesState::text(const char* key) const { return l10n::featureText(kExpenseTexts, key, language()); }

void ExpensesState::setFrench(bool french) {
  const Language next = french ? Language::french : Language::english;
  // Compares with the explicit choice, not the language in force, so a first call is stored even
  // if the device already uses that language.
  if (language_ == next) return;
  language_ = next;
  rows_->refreshAll();
  // With rows present, refreshAll already leads to changed through recount; this emit covers the
  // empty list.
  emit changed();
}

QObject* ExpensesState::expensesObject() const { return rows_; }

int ExpensesState::count() const { return rows_->rowCount(); }

QString ExpensesState::money(std::int64_t amount) const {
  return expQs(currencyOf(services_.stores).format(amount));
}

QString ExpensesState::monthTotalText() const { return expQs(currencyOf(services_.stores).format(monthTotal_)); }

QString ExpensesState::amountHint() const {
  return text("expAmountBefore") + expQs(std::string(currencyOf(services_.stores).symbol)) + QStringLiteral(")");
}

QStringList ExpensesState::categoryKeys() const {
  QStringList keys;
  for (std::string_view key : kExpenseCategoryKeys) keys << QString::fromUtf8(key.data(), static_cast<int>(key.size()));
  return keys;
}

QString ExpensesState::categoryLabel(const QString& key) const {
  return expQs(expenseCategoryLabel(key.toStdString(), language()));
}

// The medium date of the language ("Mar 5, 2026", "5 mars 2026"), in local time.
QString ExpensesState::dateText(TimePoint at) const {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
  const QDate date = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().date();
  // Locale and pattern follow the language in force on this screen, so the date matches the
  // surrounding texts even when the device is set to another language.
  if (language() == Language::french) return QLocale(QLocale::French).toString(date, QStringLiteral("d MMM yyyy"));
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMM d, yyyy"));
}

QString ExpensesState::filterAmount(const QString& typed) const { return filterMoneyInput(typed); }

void ExpensesState::pulse() const { design::haptics().perform(design::HapticKind::medium); }

// Also announces count and hasStore, whose notify signal is changed, so it is needed even when the
// total stays the same.
void ExpensesState::recount() {
  monthTotal_ = expensesOfMonth(rows_->rows(), clock().now());
  emit changed();
}

Task<> ExpensesState::loadStoreId() {
  const auto alive = life_.watch();
  std::optional<std::string> id;
  if (services_.secure) {
    try {
      id = co_await services_.secure->read(std::string(SecureStorageService::kCurrentStoreId));
    } catch (const std::exception& e) {
      logLine("Expenses", std::string("the current store could not be read: ") + e.what());
    }
  }
  if (!alive) co_return;
  // A failed read, an absent value and an empty one all end as an empty id: hasStore stays false
  // and no watch is set.
  storeId_ = id.value_or("");
  if (!storeId_.empty() && services_.book) rows_->setWatch(services_.book->watchExpensesForStore(storeId_));
  recount();
}

// Numbers start at 1 while finished_ starts at 0, so the first sheet is not mistaken for a
// finished one.
int ExpensesState::openSheet() { return ++sheets_; }

void ExpensesState::save(int sheet, const QString& expenseId, const QString& amountText, const QString& category,
                         const QString& description) {
  // The task takes its strings by value: it can still be suspended after this call returns, when
  // the references passed in may no longer be valid.
  detach(saveTask(sheet, expenseId, amountText, category, description));
}

Task<> ExpensesState::saveTask(int sheet, QString expenseId, QString amountText, QString category,
                               QString description) {
  // One write at a time, and one per sheet: a second tap on Save, while the
  // first is written or after it went through, makes nothing.
  if (busy_ || sheet <= finished_) co_return;
  design::haptics().perform(design::HapticKind::medium);
  const auto amount = validExpenseAmount(amountText.trimmed().toStdString(), currencyOf(services_.stores), language());
  if (!amount) {
    // The refusal's wording comes from the check itself, so the check is repeated for each
    // language. Reading error() relies on the same text being refused every time.
    emit message(l10n::SnackText::inEach([&](Language l) {
                   return validExpenseAmount(amountText.trimmed().toStdString(), currencyOf(services_.stores), l)
                       .error()
                       .message;
                 }),
                 QStringLiteral("error"));
    co_return;
  }
  // An add needs the store id, while an edit gets its store from the stored row. Leaving here,
  // before busy_ is set, means there is no state to undo.
  if (!services_.book || (expenseId.isEmpty() && storeId_.empty())) co_return;
  const auto alive = life_.watch();
  // Set before the first suspension, so a second call that arrives during the write is turned away
  // by the test at the top.
  busy_ = true;
  emit changed();
  ExpenseInput input{.category = category.toStdString(),
                     .description = description.trimmed().toStdString(),
                     .amount = *amount};
  const bool adding = expenseId.isEmpty();
  // The failure is kept until after the life check instead of being emitted in the handler,
  // because the object may be gone by then.
  std::optional<l10n::SnackText> failure;
  try {
    if (adding) {
      co_await services_.book->addExpense(storeId_, std::move(input));
    } else {
      co_await services_.book->updateExpense(expenseId.toStdString(), std::move(input));
    }
  } catch (const std::exception& e) {
    logLine("Expenses", std::string("the expense was not saved: ") + e.what());
    failure = l10n::SnackText::inEach([error = std::current_exception()](Language l) { return friendlyError(error, l); });
  }
  if (!alive) co_return;
  // finishWrite stands first in the condition because it must run for an add as well; with the
  // operands swapped, an add would leave busy_ set and the sheet open.
  if (finishWrite(sheet, failure) && !adding) emit message(l10n::SnackText::key("expUpdated"), QStringLiteral("success"));
}

void ExpensesState::remove(int sheet, const QString& expenseId) { detach(removeTask(sheet, expenseId)); }

Task<> ExpensesState::removeTask(int sheet, QString expenseId) {
  // Uses the same flag and mark as saving, so a delete neither overlaps a save nor follows one
  // that already finished this sheet.
  if (busy_ || sheet <= finished_ || !services_.book) co_return;
  const auto alive = life_.watch();
  busy_ = true;
  emit changed();
  std::optional<l10n::SnackText> failure;
  try {
    co_await services_.book->deleteExpense(expenseId.toStdString());
  } catch (const std::exception& e) {
    logLine("Expenses", std::string("the expense was not deleted: ") + e.what());
    failure = l10n::SnackText::inEach([error = std::current_exception()](Language l) { return friendlyError(error, l); });
  }
  if (!alive) co_return;
  if (finishWrite(sheet, failure)) emit message(l10n::SnackText::key("expDeleted"), QStringLiteral("success"));
}

// Both write tasks end here. busy_ is cleared before the other signals go out, so a handler of
// message or sheetDone already finds the state ready for the next write.
bool ExpensesState::finishWrite(int sheet, const std::optional<l10n::SnackText>& failure) {
  busy_ = false;
  emit changed();
  if (failure) {
    emit message(*failure, QStringLiteral("error"));
    return false;
  }
  // The mark covers lower numbers too: once sheet 3 is done, calls for sheets 1 to 3 are refused
  // and sheet 4 passes. A failure returns earlier and leaves the mark alone, so the same sheet can
  // try again.
  finished_ = std::max(finished_, sheet);
  emit sheetDone();
  return true;
}

}  // namespace qiro::expenses
