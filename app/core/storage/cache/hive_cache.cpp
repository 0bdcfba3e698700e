/*
 * Reads and writes application settings through the boxes that boxes() holds open. Reads are
 * lenient: a closed box, a missing entry or a value of another type gives the default or nullopt,
 * except that a tax percent of the wrong type throws. Writes are strict and throw BoxError when
 * the box is closed or refuses the change, so app_cache must be open before anything is saved to
 * it.
 */
#include "core/storage/cache/hive_cache.h"

#include "core/storage/boxes/box_store.h"
#include "core/utils/errors.h"
#include "core/utils/log.h"
#include "core/utils/text.h"

namespace qiro {

namespace cache {

Box* appCacheBox() { return boxes().box(kAppCacheBox); }

// nullopt removes the key, while a BoxValue holding null is stored as an entry of its own.
void write(std::string_view boxName, const std::string& key, std::optional<BoxValue> value) {
  Box* box = boxes().box(boxName);
  if (box == nullptr) {
    throw BoxError(Error{ErrorKind::NotFound, "box \"" + std::string(boxName) + "\" is not open", std::nullopt});
  }
  auto result = value ? box->put(key, std::move(*value)) : box->remove(key);
  if (!result) throw BoxError(result.error());
}

Result<Box*> openSettingsBox() { return boxes().open(kSettingsBox); }

std::optional<std::string> settingIfOpen(std::string_view key) {
  const Box* box = boxes().box(kSettingsBox);
  const BoxValue* v = box ? box->get(std::string(key)) : nullptr;
  const std::string* s = v ? v->getIf<std::string>() : nullptr;
  return s ? std::optional(*s) : std::nullopt;
}

}  // namespace cache

Result<Box*> HiveCache::openBox() {
  auto box = boxes().open(cache::kAppCacheBox);
  if (box) return box;
  logLine("HiveCache", "app_cache could not be opened, starting it afresh: " + box.error().message);
  // Any failure to open costs the old contents. A failed deletion is only logged, because the
  // second opening decides the result and its error is the one the caller sees.
  if (auto deleted = boxes().deleteFromDisk(cache::kAppCacheBox); !deleted) {
    logLine("HiveCache", "app_cache could not be deleted: " + deleted.error().message);
  }
  return boxes().open(cache::kAppCacheBox);
}

bool HiveCache::getBool(std::string_view key, bool defaultValue) {
  const Box* box = cache::appCacheBox();
  const BoxValue* v = box ? box->get(std::string(key)) : nullptr;
  const bool* b = v ? v->getIf<bool>() : nullptr;
  return b ? *b : defaultValue;
}

// Accepts any BoxValue, not just a bool; saveTaxConfig() stores its map through here.
Task<> HiveCache::saveBool(std::string key, BoxValue value) {
  cache::write(cache::kAppCacheBox, key, std::move(value));
  co_return;
}

std::optional<std::string> HiveCache::getString(std::string_view key) {
  const Box* box = cache::appCacheBox();
  const BoxValue* v = box ? box->get(std::string(key)) : nullptr;
  const std::string* s = v ? v->getIf<std::string>() : nullptr;
  return s ? std::optional(*s) : std::nullopt;
}

bool HiveCache::getShowReceiptPhone(std::string_view storeId) { return getBool(receiptPhoneKey(storeId), true); }

Task<> HiveCache::setShowReceiptPhone(std::string storeId, bool flag) {
  co_await saveBool(receiptPhoneKey(storeId), flag);
}

std::optional<TaxConfig> HiveCache::getTaxConfig(std::string_view storeId) {
  const Box* box = cache::appCacheBox();
  const BoxValue* v = box ? box->get(taxKey(storeId)) : nullptr;
  if (v == nullptr || v->type() != BoxType::Map) return std::nullopt;
  double percent = 0;
  if (const BoxValue* p = v->find("percent"); p != nullptr) {
    // saveTaxConfig() writes a double, but an integer is accepted too, so 7 reads as 7.0. A
    // missing or null percent stays 0 and ends as no tax below.
    if (const auto* i = p->getIf<std::int64_t>()) {
      percent = static_cast<double>(*i);
    } else if (const auto* d = p->getIf<double>()) {
      percent = *d;
    } else if (!p->isNull()) {
      throw TypeError("tax percent of store " + std::string(storeId) + " is not a number: " + describe(*p));
    }
  }
  // Written as a negation so that NaN counts as no tax along with 0 and negative rates; `percent
  // <= 0` would let NaN through.
  if (!(percent > 0)) return std::nullopt;
  std::string label;
  if (const BoxValue* l = v->find("label"); l != nullptr) {
    if (const auto* s = l->getIf<std::string>()) label = text::trimmed(*s);
  }
  // Covers a label that is missing, not text or blank after trimming.
  if (label.empty()) label = "VAT";
  return TaxConfig{std::move(label), percent};
}

Task<> HiveCache::saveTaxConfig(std::string storeId, std::string label, double percent) {
  BoxMap config;
  config.emplace_back(BoxValue(std::string("percent")), BoxValue(percent));
  // Stored as given; getTaxConfig() trims it and fills in the fallback on reading.
  config.emplace_back(BoxValue(std::string("label")), BoxValue(std::move(label)));
  co_await saveBool(taxKey(storeId), BoxValue(std::move(config)));
}

Task<> HiveCache::clearTaxConfig(std::string storeId) {
  cache::write(cache::kAppCacheBox, taxKey(storeId), std::nullopt);
  co_return;
}

}  // namespace qiro
