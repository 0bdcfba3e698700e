#pragma once
// What the device forgets once the server has deleted the account: for each
// of the account's stores (those given, and those of the cached store list)
// its local rows with their queued and parked uploads (the expense uploads,
// whose payload names no store, by their expense row), its `app_cache`
// entries (the per-store settings, and every key ending in "_" + its id)
// and its receipt counters in `receipts`; the cached logos of the stores'
// logo URLs, on disk and in memory; every data-export file; and the last
// active store's id, in `app_cache` and in `settings`, when it is one of
// them. The rest of the `settings` box (theme, language) stays, and so does
// everything of other stores. Each step goes on when another fails; failures are logged.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/models/store_model.h"
#include "core/utils/task.h"

namespace qiro {
class AppDatabase;
class BoxStore;
}  // namespace qiro

namespace qiro::settings {

struct AccountForgettingPlaces {
  AppDatabase* database = nullptr;
  BoxStore* boxes = nullptr;          // holds `app_cache` and `receipts`
  std::filesystem::path logoFolder;   // the cached logos ("store_logo_<hash>")
  // The folders data-export files ("qiro-data-export-...") are written to.
  std::function<std::vector<std::filesystem::path>()> exportFolders;
};

class AccountForgetting {
 public:
  static constexpr std::string_view kExportFilePrefix = "qiro-data-export-";

  explicit AccountForgetting(AccountForgettingPlaces places);

  Task<> forget(std::vector<StoreModel> stores);

 private:
  Task<> forgetRows(const std::string& storeId);
  void forgetBoxEntries(const std::vector<std::string>& storeIds);
  void forgetFiles(const std::vector<StoreModel>& stores);

  AccountForgettingPlaces places_;
};

}  // namespace qiro::settings
