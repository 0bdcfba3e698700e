#pragma once
// What the invoice screens' state classes work with, found once when a
// state class is created: the invoice book, the store state, the secure
// store (the acting member), the language, the store logos and the
// document preview. Tests hand in their own; a view shown without services
// gets nulls, and every step then does nothing.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "core/models/store_model.h"
#include "core/utils/language.h"
#include "core/utils/task.h"

namespace qiro {
class LocaleCubit;
class SecureStorageService;
class StoreBloc;
}  // namespace qiro

namespace qiro::invoices {

class InvoiceRepository;

struct InvoiceServices {
  InvoiceRepository* book = nullptr;
  StoreBloc* stores = nullptr;
  SecureStorageService* secure = nullptr;
  LocaleCubit* locale = nullptr;
  // The logo's bytes for a logo address, none when there is none.
  std::function<Task<std::optional<QByteArray>>(std::optional<std::string>)> logo;
  // Shows a finished PDF (the document preview) and completes when it closes.
  std::function<Task<>(QByteArray bytes, QString name, QString subject)> present;

  static InvoiceServices inForce();

  Language language() const;
  // The current store of the store state (none while there is none, or its id is empty).
  std::optional<StoreModel> currentStore() const;
  // The loaded store with this id, else none.
  std::optional<StoreModel> storeById(const std::string& id) const;
  // Whether the member may work with invoices: yes with no current store.
  bool mayWorkWithInvoices() const;
};

// The colours of the snack bars the screens show.
inline constexpr const char* kSnackError = "#EF4444";
inline constexpr const char* kSnackSuccess = "#10B981";
inline constexpr const char* kSnackWarning = "#F59E0B";

}  // namespace qiro::invoices
