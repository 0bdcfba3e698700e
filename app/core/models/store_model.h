#pragma once
// One store as the backend describes it to the signed-in user, with that
// user's membership in it: role, access state and, for a salesperson, the
// permission flags the owner granted. Kept offline as the toJson map.
#include <optional>
#include <string>
#include <string_view>

#include "core/design/icon_codes.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"

namespace qiro {

// Keys of the permission flags in `employeeSettings`.
namespace permission {
inline constexpr std::string_view kDiscount = "can_discount";
inline constexpr std::string_view kDiscountBelowMin = "can_discount_below_min";
inline constexpr std::string_view kRefund = "can_refund";
inline constexpr std::string_view kInvoice = "can_invoice";
inline constexpr std::string_view kSwap = "can_swap";
inline constexpr std::string_view kTradeIn = "can_trade_in";
inline constexpr std::string_view kRecordCredit = "can_record_credit";
inline constexpr std::string_view kCollectCredit = "can_collect_credit";
inline constexpr std::string_view kViewCredit = "can_view_credit";
inline constexpr std::string_view kIssueIou = "can_issue_iou";
inline constexpr std::string_view kSettleIou = "can_settle_iou";
inline constexpr std::string_view kManageInventory = "can_manage_inventory";
}  // namespace permission

// An immutable record; no value equality (two reads of one store are two
// stores).
class StoreModel {
 public:
  struct Fields {
    std::string id;
    std::optional<std::string> ownerId;
    std::optional<std::string> ownerPhone;
    std::string name;
    std::string category = "general";
    std::string city;
    std::optional<std::string> address;
    std::optional<std::string> logoUrl;
    std::string currency = "XAF";
    std::optional<std::string> inviteCode;
    std::optional<std::string> role;
    std::string accessStatus = "active";
    std::optional<std::int64_t> pendingSyncCount;
    std::optional<DateTime> lastActiveAt;
    std::optional<DateTime> createdAt;
    std::optional<Json> employeeSettings;  // an object: permission key -> JSON value
    std::string businessType = "retail";
  };

  explicit StoreModel(Fields fields) : f_(std::move(fields)) {}

  // Throws TypeError when `id` or `name` is not a text, or another field has
  // a value of the wrong kind. Defaults apply to absent keys and nulls only.
  static StoreModel fromJson(const Json& json);
  // The offline-cache map: every field but the logo URL, "address" only
  // when set.
  Json toJson() const;

  // Replaces the fields given (not null); nothing can be set to null here.
  StoreModel copyWith(std::optional<std::string> address = std::nullopt,
                      std::optional<std::string> businessType = std::nullopt,
                      std::optional<std::string> currency = std::nullopt,
                      std::optional<std::string> logoUrl = std::nullopt) const;

  // Owners and admins may do everything. Any other member, and a membership
  // whose role is missing or unknown, may use a permission only when its
  // flags hold the boolean true under the key.
  bool hasPermission(std::string_view key) const;

  bool sellsProducts() const { return f_.businessType == "retail" || f_.businessType == "hybrid"; }
  bool offersServices() const { return f_.businessType == "service" || f_.businessType == "hybrid"; }
  // The icon of the store's category (QiroIcons::storeCategory).
  design::IconCode categoryIcon() const { return design::QiroIcons::storeCategory(f_.category); }

  const Fields& fields() const { return f_; }
  const std::string& id() const { return f_.id; }
  const std::optional<std::string>& ownerId() const { return f_.ownerId; }
  const std::optional<std::string>& ownerPhone() const { return f_.ownerPhone; }
  const std::string& name() const { return f_.name; }
  const std::string& category() const { return f_.category; }
  const std::string& city() const { return f_.city; }
  const std::optional<std::string>& address() const { return f_.address; }
  const std::optional<std::string>& logoUrl() const { return f_.logoUrl; }
  const std::string& currency() const { return f_.currency; }
  const std::optional<std::string>& inviteCode() const { return f_.inviteCode; }
  const std::optional<std::string>& role() const { return f_.role; }
  const std::string& accessStatus() const { return f_.accessStatus; }
  const std::optional<std::int64_t>& pendingSyncCount() const { return f_.pendingSyncCount; }
  const std::optional<DateTime>& lastActiveAt() const { return f_.lastActiveAt; }
  const std::optional<DateTime>& createdAt() const { return f_.createdAt; }
  const std::optional<Json>& employeeSettings() const { return f_.employeeSettings; }
  const std::string& businessType() const { return f_.businessType; }

 private:
  Fields f_;
};

}  // namespace qiro
