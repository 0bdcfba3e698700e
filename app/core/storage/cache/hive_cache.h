#pragma once
// Typed access to the box `app_cache`: owner flags, per-store tax lines and
// receipt-phone flags, and other small values. Reads answer at once from
// memory; writes are tasks that end once the frame is on disk and raise
// BoxError when it cannot be written (or the box is not open).
#include "core/utils/task.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/error/result.h"
#include "core/storage/boxes/box.h"
#include "core/storage/boxes/box_value.h"
#include "core/storage/cache/cache_keys.h"

namespace qiro {

struct TaxConfig {
  std::string label;
  double percent = 0;
  bool operator==(const TaxConfig&) const = default;
};

class HiveCache {
 public:
  HiveCache() = delete;

  // Opens `app_cache` in the registry's box store. When that fails (for any
  // reason: a file it cannot read, or one that would need more memory than
  // there is) the box's files are deleted and it is opened once more (its
  // values are then lost); the second failure is returned.
  static Result<Box*> openBox();

  // The stored value when it is a bool, else `defaultValue`.
  static bool getBool(std::string_view key, bool defaultValue = false);
  static bool getBool(const cache::BoolSetting& setting) { return getBool(setting.key, setting.defaultValue); }
  // Stores any value unchanged, whatever its kind.
  static Task<> saveBool(std::string key, BoxValue value);
  // The stored value when it is a text, else nothing.
  static std::optional<std::string> getString(std::string_view key);

  static bool getShowReceiptPhone(std::string_view storeId);
  static Task<> setShowReceiptPhone(std::string storeId, bool flag);

  // The store's tax line, or nothing when there is none (no entry, not a
  // map, or a percent of 0 or less). A blank label reads "VAT". A percent
  // that is not a number raises TypeError.
  static std::optional<TaxConfig> getTaxConfig(std::string_view storeId);
  static Task<> saveTaxConfig(std::string storeId, std::string label, double percent);
  static Task<> clearTaxConfig(std::string storeId);

 private:
  static std::string taxKey(std::string_view storeId) { return cache::perStoreKey(cache::kStoreTaxPrefix, storeId); }
  static std::string receiptPhoneKey(std::string_view storeId) {
    return cache::perStoreKey(cache::kStoreReceiptPhonePrefix, storeId);
  }
};

namespace cache {
// The open `app_cache`, or nullptr.
Box* appCacheBox();
// Puts or deletes (value nullopt) in the open box `name`; BoxError on failure
// (NotFound when the box is not open, InvalidInput for a value the box could
// not read back, with nothing written).
void write(std::string_view boxName, const std::string& key, std::optional<BoxValue> value);
// Opens `settings` (an open box is returned as it is).
Result<Box*> openSettingsBox();
// A text of `settings`, read only when that box is open already (the
// language lookups outside the screens never open it themselves).
std::optional<std::string> settingIfOpen(std::string_view key);
}  // namespace cache

}  // namespace qiro
