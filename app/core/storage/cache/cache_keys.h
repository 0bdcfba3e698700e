#pragma once
// Names of the key-value boxes and of the entries the application keeps in
// them. Per-store entries are a fixed prefix followed by the store id.
#include <string>
#include <string_view>

namespace qiro::cache {

inline constexpr std::string_view kAppCacheBox = "app_cache";
inline constexpr std::string_view kSettingsBox = "settings";
inline constexpr std::string_view kReceiptsBox = "receipts";

// A flag of `app_cache` with the value it has while nothing is stored.
struct BoolSetting {
  std::string_view key;
  bool defaultValue;
};

// Box app_cache.
inline constexpr std::string_view kCachedStores = "cached_stores";
inline constexpr std::string_view kLastActiveStoreId = "last_active_store_id";
inline constexpr std::string_view kSyncQueueReleasedForBuild = "sync_queue_released_for_build";
inline constexpr BoolSetting kOwnerPosShowPriceOptions{"owner_pos_show_price_options", false};
inline constexpr BoolSetting kOwnerAutoTrackStockExpense{"owner_auto_track_stock_expense", false};
inline constexpr BoolSetting kOwnerNotifSalesAlerts{"owner_notif_sales_alerts", true};
inline constexpr BoolSetting kOwnerNotifLowStockAlerts{"owner_notif_low_stock_alerts", true};
inline constexpr BoolSetting kOwnerNotifCreditAlerts{"owner_notif_credit_alerts", true};
inline constexpr BoolSetting kOwnerNotifIouAlerts{"owner_notif_iou_alerts", true};
inline constexpr BoolSetting kOwnerNotifExpiryAlerts{"owner_notif_expiry_alerts", true};

inline constexpr std::string_view kStoreTaxPrefix = "store_tax_";
inline constexpr std::string_view kStoreReceiptPhonePrefix = "store_receipt_phone_";
inline constexpr std::string_view kLastPaymentMethodPrefix = "last_payment_method_";
inline constexpr std::string_view kAgentListedPrefix = "agent_listed_";

// Box settings (text values).
inline constexpr std::string_view kLocale = "locale";
inline constexpr std::string_view kThemeMode = "theme_mode";
inline constexpr std::string_view kSettingsLastActiveStoreId = "last_active_store_id";

// prefix + store id, nothing between.
inline std::string perStoreKey(std::string_view prefix, std::string_view storeId) {
  std::string key(prefix);
  key += storeId;
  return key;
}

}  // namespace qiro::cache
