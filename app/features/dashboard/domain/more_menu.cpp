/*
 * Builds the two More menus as ordered lists of label key, route, icon and colour. The order of
 * the push_back calls is the order of the list, and a condition only drops an entry, never moves
 * one. The owner's list asks the store model what it sells and permits, while the salesperson's
 * list reads a JSON permissions value through permissionGranted. Nothing is kept between calls, so
 * a change of store or permissions needs a new call.
 */
#include "features/dashboard/domain/more_menu.h"

#include "core/models/store_model.h"

namespace qiro::dashboard {

namespace more_menu_detail {

// Material Icons code points.
constexpr design::IconCode kInventory = 0xE1A1;
constexpr design::IconCode kDesignServices = 0xF10A;
constexpr design::IconCode kHandyman = 0xF10B;
constexpr design::IconCode kPayments = 0xEF63;
constexpr design::IconCode kReceiptLong = 0xEF6E;
constexpr design::IconCode kGraph = 0xE4FB;
constexpr design::IconCode kReceiptOutline = 0xE8B0;
constexpr design::IconCode kPeople = 0xE7FC;
constexpr design::IconCode kContacts = 0xE0BA;
constexpr design::IconCode kChatBubble = 0xE0CB;
constexpr design::IconCode kSwap = 0xE8D4;
constexpr design::IconCode kMic = 0xE029;
constexpr design::IconCode kWallet = 0xE850;
constexpr design::IconCode kMoneyOff = 0xE25C;
constexpr design::IconCode kBadge = 0xE85E;
constexpr design::IconCode kTrophy = 0xEA23;
constexpr design::IconCode kSettings = 0xE8B8;

// ARGB with the alpha byte first: 0xFF0F3460 is fully opaque with red 0F, green 34 and blue 60.
// Without the leading FF the colour would be transparent.
constexpr std::uint32_t kDeepBlue = 0xFF0F3460;
constexpr std::uint32_t kAccent = 0xFFE94560;
constexpr std::uint32_t kBlue = 0xFF3B82F6;
constexpr std::uint32_t kGreen = 0xFF10B981;
constexpr std::uint32_t kAmber = 0xFFF59E0B;
constexpr std::uint32_t kOrange = 0xFFD97706;
constexpr std::uint32_t kViolet = 0xFF8B5CF6;
constexpr std::uint32_t kRed = 0xFFEF4444;
constexpr std::uint32_t kGrey = 0xFF6B7280;

}  // namespace more_menu_detail

std::vector<MenuEntry> ownerMoreEntries(const StoreModel* store, bool sellsPhones,
                                        const std::optional<std::string>& employeeId) {
  using namespace more_menu_detail;
  // Without a store the menu assumes a product shop: product entries are listed and service
  // entries are not. The null test must come first in both lines, since it guards the calls on
  // store.
  const bool sellsProducts = !store || store->sellsProducts();
  const bool offersServices = store && store->offersServices();
  std::vector<MenuEntry> out;
  if (sellsProducts) out.push_back({"dashboardMoreInventory", "/inventory", kInventory, kDeepBlue});
  if (offersServices) {
    out.push_back({"dashboardMoreServices", "/services", kDesignServices, kDeepBlue});
    out.push_back({"dashboardMoreJobs", "/jobs", kHandyman, kAccent});
    out.push_back({"dashboardMoreCommissions", "/commissions", kPayments, kBlue});
  }
  out.push_back({"dashboardMoreTransactions", "/transactions", kReceiptLong, kAccent});
  out.push_back({"dashboardMoreAnalytics", "/analytics", kGraph, kGreen});
  out.push_back({"dashboardMoreExpenses", "/expenses", kReceiptOutline, kAmber});
  out.push_back({"dashboardMoreEmployees", "/employees", kPeople, kBlue});
  out.push_back({"dashboardMoreCustomers", "/customers", kContacts, kDeepBlue});
  if (sellsProducts) out.push_back({"dashboardMoreAgentOrders", "/agent-orders", kChatBubble, kGreen});
  // Swap needs both the phones flag and the permission. A null store counts as permitted, so the
  // flag alone then decides, whereas Invoices below is listed for a null store whatever the flag
  // says.
  if (sellsPhones && (!store || store->hasPermission("can_swap"))) {
    out.push_back({"dashboardMoreSwap", "/swap", kSwap, kOrange});
  }
  if (sellsProducts) out.push_back({"dashboardMoreVoiceIntake", "/voice-intake", kMic, kOrange});
  if (!store || store->hasPermission("can_invoice")) {
    out.push_back({"dashboardMoreInvoices", "/invoices", kReceiptOutline, kViolet});
  }
  out.push_back({"dashboardMoreCredits", "/credits", kWallet, kRed});
  out.push_back({"dashboardMorePendingIous", "/change-iou/pending", kMoneyOff, kAccent});
  if (employeeId) {
    // The id becomes part of the path: an employee id of e7 gives /employees/e7/activity.
    out.push_back({"dashboardMoreMyActivity", "/employees/" + *employeeId + "/activity", kBadge, kOrange});
  }
  out.push_back({"dashboardMoreAchievements", "/gamification", kTrophy, kOrange});
  out.push_back({"dashboardMoreSettings", "/settings", kSettings, kGrey});
  return out;
}

// Fails closed: a value of an unexpected type grants nothing. So true, 1, -1 and 0.5 grant, while
// false, 0, null and the text "true" do not.
bool permissionGranted(const Json& permissions, std::string_view key) {
  if (!permissions.is_object()) return false;
  const auto found = permissions.find(std::string(key));
  if (found == permissions.end()) return false;
  if (found->is_boolean()) return found->get<bool>();
  // Integers are tested before the general number case, which would match them too, so they are
  // compared exactly rather than as doubles.
  if (found->is_number_integer()) return found->get<std::int64_t>() != 0;
  if (found->is_number()) return found->get<double>() != 0.0;
  return false;
}

// Transactions and Settings are listed whatever the permissions hold, so the tab is never empty.
// Credits and Pending IOUs each appear once if either of their two permissions is granted.
std::vector<MenuEntry> salespersonMoreEntries(const Json& permissions) {
  using namespace more_menu_detail;
  std::vector<MenuEntry> out;
  out.push_back({"dashboardMoreTransactions", "/transactions", kReceiptLong, kAccent});
  if (permissionGranted(permissions, "can_manage_inventory")) {
    out.push_back({"dashboardMoreInventory", "/inventory", kInventory, kDeepBlue});
  }
  if (permissionGranted(permissions, "can_record_credit") || permissionGranted(permissions, "can_collect_credit")) {
    out.push_back({"dashboardMoreCredits", "/credits", kWallet, kRed});
  }
  if (permissionGranted(permissions, "can_issue_iou") || permissionGranted(permissions, "can_settle_iou")) {
    out.push_back({"dashboardMorePendingIous", "/change-iou/pending", kMoneyOff, kAccent});
  }
  out.push_back({"dashboardMoreSettings", "/salesperson/settings", kSettings, kGrey});
  return out;
}

}  // namespace qiro::dashboard
