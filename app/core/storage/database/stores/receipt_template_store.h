#pragma once
// The receipt template of each store (`receipt_templates`, one JSON document
// per store, times in epoch milliseconds). No operation announces its changes.
#include "core/utils/task.h"

#include <optional>
#include <string>

namespace qiro {

class AppDatabase;

class ReceiptTemplateStore {
 public:
  explicit ReceiptTemplateStore(AppDatabase& db);

  Task<std::optional<std::string>> loadReceiptTemplate(std::string storeId);
  // No guard: the last write wins, unsent local templates included.
  Task<> saveReceiptTemplate(std::string storeId, std::string templateJson);
  Task<> deleteReceiptTemplate(std::string storeId);

 private:
  AppDatabase& db_;
};

}  // namespace qiro
