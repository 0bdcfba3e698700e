#pragma once
// The route table of the development backend and what handlers share.
//
// Every built-in route is one row: method, path pattern below the API base
// ("{}" stands for one path segment, handed to the handler decoded, in
// order), who may call it, and a handler. The dispatcher (dev_backend.cpp)
// does the common work once: path checks, maintenance, the bearer token,
// the X-Store-Id header, the JSON body, one database transaction per
// request, and the error envelope.
//
// Handlers report refusals by throwing ApiError: the transaction is rolled
// back. A refusal that must still keep what the handler wrote (a wrong PIN
// counts an attempt) is returned as a Reply with an error status instead.
#include <httplib.h>

#include <span>
#include <optional>
#include <string>
#include <vector>

#include "state.h"
#include "wire.h"

namespace qiro::devbackend {

enum class Access {
  Public,   // no token
  Account,  // bearer token; the account itself, whatever store is current
  Store,    // bearer token; an X-Store-Id header must name a store of the user
};

struct Ctx {
  const httplib::Request& req;
  std::vector<std::string> params;  // the "{}" segments, decoded
  State& state;
  Json body;                      // the parsed body ({} without one)
  std::optional<User> user;       // the caller, for Account and Store routes
  std::int64_t now() const { return state.now(); }
  const User& caller() const { return *user; }
  const std::string& param(std::size_t i) const { return params.at(i); }
};

struct Reply {
  int status = 200;
  Json body;
  // Set for an answer that is not JSON (a stored picture): sent as is.
  std::string contentType;
  std::string raw;
};

using Handler = Reply (*)(Ctx&);

struct Route {
  const char* method;
  const char* pattern;
  Access access;
  Handler handler;
};

std::span<const Route> authRoutes();
// The profile change, the PIN check and the PIN changes (routes_account.cpp).
std::span<const Route> accountRoutes();
// DELETE /account/delete: the owner only (403 FORBIDDEN), after a PIN check
// that passed within the last five minutes (403 PIN_CONFIRMATION_REQUIRED);
// uses the check up.
void requireRecentPinConfirmation(Ctx& c);
// Checks a PIN against the account, counting wrong ones with the sign-in's:
// the refusal to send (401 WRONG_PIN with attemptsRemaining, 403
// ACCOUNT_LOCKED, 403 PIN_NOT_SET), or nothing when it is right.
std::optional<Reply> checkPin(State& st, User& user, const std::string& pin);
std::span<const Route> storeRoutes();
std::span<const Route> syncRoutes();
std::span<const Route> settingsRoutes();
std::span<const Route> importRoutes();
std::span<const Route> photoRoutes();
// The store's receipt logo (routes_store_logo.cpp).
std::span<const Route> storeLogoRoutes();
std::span<const Route> inventoryRoutes();
std::span<const Route> catalogueRoutes();
std::span<const Route> voiceRoutes();
// The shared market reference's figures for a product, by its id or the
// name of one of the caller's products (routes_inventory.cpp).
std::optional<Json> marketReferenceFigures(Ctx& c, const std::string& productId);

// The collection of the shared catalogue's global products (store "").
inline constexpr const char* kGlobalProducts = "global_products";

// The admin path's /voice-draft: POST {"draft": object} makes it the next
// answer of POST /stores/{id}/voice-intake (once); DELETE forgets it.
Json setNextVoiceDraft(State& state, const std::string& method, const Json& body);
std::span<const Route> salesRoutes();
std::span<const Route> productHistoryRoutes();
// Members beyond the plain list, commissions and activity (routes_employees.cpp).
std::span<const Route> employeeRoutes();
// What the members list shows of one salesperson.
Json presentEmployeeOf(State& state, const Member& member, const User& user);
// The owner's sales reports (routes_reports.cpp).
std::span<const Route> reportRoutes();
// Each user's support tickets and their messages (routes_support.cpp).
std::span<const Route> supportRoutes();
// The admin path's /support: GET /tickets lists every user's tickets with
// their messages; POST /tickets/<id>/reply {"content"} adds support's reply;
// POST /tickets/<id>/close closes the ticket.
Json supportAdmin(State& state, const std::string& method, const std::string& what, const Json& body);
// The demo owner's closed support ticket with a short exchange, once.
void seedSupport(State& state);
// The store's engagement record (routes_achievements.cpp).
std::span<const Route> achievementRoutes();
// The business advisor's canned chat (routes_ai.cpp).
std::span<const Route> aiRoutes();
// The signed-in user's notifications (routes_notifications.cpp).
std::span<const Route> notificationRoutes();
inline constexpr const char* kNotifications = "notifications";
// Adds a notification for `user` ({type, title, body, isRead, sentAt}).
void addNotification(State& state, const User& user, Json body);
// The store's listing on the shopping assistant (routes_store_settings.cpp).
std::span<const Route> storeSettingsRoutes();
// The collection of the stores' assistant listings (record id = store id).
inline constexpr const char* kAgentListings = "agent_listings";
// The owner's account data export (routes_export.cpp).
std::span<const Route> exportRoutes();

// The caller of a bearer route: 401 missing_token, invalid_token or
// token_expired when the Authorization header does not name a live user.
User authenticate(State& state, const httplib::Request& req);

// {"data": data} with a status.
Reply ok(Json data, int status = 200);

// The permission flags a salesperson needs for some routes (the owner has
// them all).
namespace permission {
inline constexpr const char* kNone = "";
inline constexpr const char* kOwner = "owner";
inline constexpr const char* kManageInventory = "can_manage_inventory";
inline constexpr const char* kRecordCredit = "can_record_credit";
inline constexpr const char* kCollectCredit = "can_collect_credit";
inline constexpr const char* kViewCredit = "can_view_credit";
inline constexpr const char* kIssueIou = "can_issue_iou";
inline constexpr const char* kSettleIou = "can_settle_iou";
inline constexpr const char* kInvoice = "can_invoice";
inline constexpr const char* kRefund = "can_refund";
inline constexpr const char* kSwap = "can_swap";
inline constexpr const char* kTradeIn = "can_trade_in";
}  // namespace permission

// Whether an active membership grants `perm` (kNone: any member).
bool grants(const Member& m, const char* perm);
// The caller's active membership of `storeId`: 404 NOT_FOUND for an
// unknown store, 403 FORBIDDEN for one the caller may not see or a
// permission the membership lacks.
Member requireStore(Ctx& c, const std::string& storeId, const char* perm = permission::kNone);

// What the client reads of users and stores.
Json presentUser(State& state, const User& user);
Json presentStore(State& state, const StoreRow& store, const Member& member);
// The stores a user sees, each with the user's membership (active ones).
std::vector<std::pair<StoreRow, Member>> storesOf(State& state, const User& user);
// {user, stores} for an owner, {user, store} for a salesperson.
Json profileOf(State& state, const User& user);

// Adds a product as POST /stores/{id}/products does, from a body of that
// request that has passed its checks; returns the product's id.
std::string addProduct(State& state, const std::string& storeId, const Json& input);

// The demo owner's first store, which the demo seeds fill; nullopt before
// the demo account is seeded.
std::optional<std::string> demoOwnersFirstStore(State& state);

// The id of the store's service of that name (the point of sale's demo
// services), null when the store has none: what a demo sale's service line
// names.
Json demoServiceId(State& state, const std::string& storeId, const std::string& name);

// Seeds the demo account (namespace demo) into a state that has none yet.
void seedDemo(State& state, bool handsets);
// The point of sale's demo data into the seeded account, once (seed_pos.cpp).
void seedPointOfSale(State& state);
// The demo invoices of the first store, once (seed_invoices.cpp).
void seedInvoices(State& state);
// The repair jobs' demo data, once (seed_jobs.cpp); after the point of sale.
void seedJobs(State& state);
// The category demo data of the first store (seed_categories.cpp).
void seedCategories(State& state);
// The sales history: a services-only sale and assistant orders (seed_sales.cpp).
void seedSalesHistory(State& state);
// The members' demo data: rates, an open invitation, service sales by each (seed_employees.cpp).
void seedEmployees(State& state);
// The analytics demo: sales over this year and the last, paid three ways,
// and a refund today (seed_analytics.cpp).
void seedAnalyticsDemo(State& state);
// 20,000 products and 50,000 sales of 3 lines in the first store, once, on request (seed_large.cpp).
void seedLargeStore(State& state);
// With the handsets: two units that have sat in stock 70 and 130 days.
void seedStaleHandsets(State& state);
// With the handsets: a passport of a phone resold elsewhere (seed_swaps.cpp).
void seedSwapPassports(State& state);
// The first store's change IOUs, once (seed_change_ious.cpp).
void seedChangeIous(State& state);
// A delivery of the first store's "Wired earphones", once (seed_restock.cpp).
void seedDemoRestock(State& state);
void seedCustomersDemo(State& state);
// Seeds the demo pictures (a product picture, a phone's condition photos)
// kept by the image host at `origin`, once the backend's address is known.
void seedPhotos(State& state, const std::string& origin);
// The market references and a low, an out-of-stock and a deleted product
// of the first store, once (routes_inventory.cpp).
void seedInventoryList(State& state);
// The shared catalogue of global products with market prices by city, once.
void seedGlobalCatalogue(State& state);
// The demo owner's notifications, once (seed_engagement.cpp).
void seedEngagement(State& state);
// The demo stores' assistant listing: the first listed and rated, the second not (seed_store_settings.cpp).
void seedStoreSettings(State& state);

}  // namespace qiro::devbackend
