#pragma once
// The expense book of the current store: the list (newest first), the total
// of the current local month, and the sheet's save and delete.
//
// The store id is read once from the secure store when the state is made;
// until then (and when there is none) `hasStore` is false and only the
// loader shows. A later store switch is not followed. Saving refuses an
// amount that is not above 0 ("Please enter a valid amount"). Each opening
// of the sheet is numbered (`openSheet`): once a sheet's save or delete has
// gone through, that sheet saves nothing more, and nothing is saved while a
// write is under way, so a double tap on Save makes one expense.
// Adding closes the sheet silently; an edit and a delete close it and say so.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/storage/database/tables.h"
#include "core/storage/database/watched_list_model.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/money_bound.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class SecureStorageService;
class StoreBloc;
}  // namespace qiro

namespace qiro::expenses {

class ExpenseRepository;
class ExpensesState;

struct ExpensesServices {
  ExpenseRepository* book = nullptr;
  SecureStorageService* secure = nullptr;
  StoreBloc* stores = nullptr;  // the currency
  std::function<Language()> language;

  static ExpensesServices fromRegistry();
};

// Roles: expenseId, category, categoryLabel, icon, description, dateText,
// amount, amountText, pending (not yet "synced").
class ExpenseRowModel : public WatchedListModel<LocalExpense> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by ExpensesState")

 public:
  explicit ExpenseRowModel(const ExpensesState& state, QObject* parent = nullptr);
  void refreshAll();
};

class ExpensesState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  Q_PROPERTY(bool hasStore READ hasStore NOTIFY changed)
  Q_PROPERTY(QObject* expenses READ expensesObject CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY changed)
  Q_PROPERTY(QString monthTotalText READ monthTotalText NOTIFY changed)
  Q_PROPERTY(QString amountHint READ amountHint NOTIFY changed)
  Q_PROPERTY(QStringList categoryKeys READ categoryKeys CONSTANT)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)

 public:
  explicit ExpensesState(QObject* parent = nullptr);
  ExpensesState(ExpensesServices services, QObject* parent = nullptr);
  ~ExpensesState() override;

  bool french() const { return language() == Language::french; }
  void setFrench(bool french);
  Language language() const;
  bool hasStore() const { return !storeId_.empty(); }
  const std::string& storeId() const { return storeId_; }
  QObject* expensesObject() const;
  ExpenseRowModel& expenseModel() const { return *rows_; }
  int count() const;
  money::Total monthTotal() const { return monthTotal_; }
  QString monthTotalText() const;
  QString amountHint() const;
  QStringList categoryKeys() const;
  bool saving() const { return busy_; }
  QString money(std::int64_t amount) const;
  QString dateText(TimePoint at) const;

  Q_INVOKABLE QString categoryLabel(const QString& key) const;
  // What the amount field keeps of a typed text.
  Q_INVOKABLE QString filterAmount(const QString& typed) const;
  // The floating button's pulse before the sheet opens.
  Q_INVOKABLE void pulse() const;
  // A sheet opens: its number for its save and delete.
  Q_INVOKABLE int openSheet();
  // Save of sheet `sheet`: an empty id adds, another edits that expense.
  Q_INVOKABLE void save(int sheet, const QString& expenseId, const QString& amountText, const QString& category,
                        const QString& description);
  // The delete the dialog of sheet `sheet` confirmed.
  Q_INVOKABLE void remove(int sheet, const QString& expenseId);

  Task<> loadStoreId();
  Task<> saveTask(int sheet, QString expenseId, QString amountText, QString category, QString description);
  Task<> removeTask(int sheet, QString expenseId);
  // After a sheet's write: the busy state ends, then a failure is reported
  // (false) or the sheet closes (true).
  bool finishWrite(int sheet, const std::optional<l10n::SnackText>& failure);

 signals:
  void changed();
  void message(const qiro::l10n::SnackText& text, const QString& tone);
  // The sheet's work is done: it closes.
  void sheetDone();

 private:
  void recount();
  QString text(const char* key) const;

  ExpensesServices services_;
  std::optional<Language> language_;
  std::string storeId_;
  money::Total monthTotal_;
  bool busy_ = false;
  int sheets_ = 0;     // sheets opened
  int finished_ = 0;   // the last sheet whose write went through
  ExpenseRowModel* rows_;
  LifeToken life_;
};

}  // namespace qiro::expenses
