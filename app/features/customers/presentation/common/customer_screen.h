#pragma once
// What the customer and credit screens share: their services (the customer
// book, the current store, the secure store, the receipt's makings and the
// document preview) and a base for their state classes with the language,
// the current store's permissions and money format, and the outcome
// messages.
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/l10n/snack_text.h"
#include "core/models/store_model.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/money_bound.h"
#include "core/utils/task_fwd.h"
#include "features/sales/data/sale_documents.h"

namespace qiro {
class StoreBloc;
}

namespace qiro::customers {

class CustomerRepository;

struct CustomerScreenServices {
  CustomerRepository* book = nullptr;
  StoreBloc* stores = nullptr;  // none: no current store
  // The secure store's text under a key ("current_store_id", "employee_id").
  std::function<Task<std::optional<std::string>>(std::string key)> readSecure;
  std::function<Language()> language;
  // Hands a finished document to the preview; completes when it closes.
  std::function<Task<>(QByteArray bytes, QString name, QString subject)> present;
  sales::SaleDocumentServices documents;
  // "/salesperson" for a salesperson, else "/dashboard".
  std::function<std::string()> homeRoute;

  static CustomerScreenServices fromRegistry();
};

class CustomerScreenState : public QObject {
  Q_OBJECT
  // The language of the shown texts, set by the view.
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)

 public:
  CustomerScreenState(CustomerScreenServices services, QObject* parent);
  ~CustomerScreenState() override;

  bool french() const { return language() == Language::french; }
  void setFrench(bool french);

 signals:
  void changed();
  // An outcome for a snack bar; tone "error", "success" or "warning".
  void message(const qiro::l10n::SnackText& text, const QString& tone);

 protected:
  Language language() const;
  QString text(std::string_view key) const;
  // The current store, when one is loaded.
  const StoreModel* currentStore() const;
  // The current store's id; "" without a store.
  std::string currentStoreId() const;
  // Granted without a current store.
  bool permitted(std::string_view key) const;
  QString money(std::int64_t amount) const;
  // A sum, marked as exceeded past the money bound.
  QString money(const money::Total& total) const;
  QString currencySymbol() const;
  // The generic error text, or the phone conflict's own text.
  static l10n::SnackText errorMessage(const std::exception_ptr& error);
  QString errorText(const std::exception_ptr& error) const;
  Task<std::optional<std::string>> readSecure(std::string key);
  // Called when the current store changes (after construction).
  virtual void storeChanged() {}

  CustomerScreenServices services_;
  LifeToken life_;

 private:
  std::optional<Language> language_;
  QMetaObject::Connection storeConnection_;
};

}  // namespace qiro::customers
