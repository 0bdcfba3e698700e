#pragma once
// The lasting state of the development backend: one SQLite database, a file
// in the data folder or memory only. Accounts, stores and memberships,
// refresh tokens, phone verifications and one-time tickets have tables of
// their own; every synced entity (sales, products, customers, ...) is a row
// of the one `records` table, keyed by (collection, id), holding its store,
// its JSON body and its change stamps.
//
// Times are epoch milliseconds from the injected clock. Change stamps
// (`updated_at` of records) are strictly increasing across the process, so
// a pull cursor taken at one stamp sees every later change and none twice.
// Not thread-safe: the caller serialises access.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend_clock.h"
#include "dev_backend.h"
#include "wire.h"

namespace qiro::devbackend {

namespace role {
inline constexpr const char* kOwner = "owner";
inline constexpr const char* kSalesperson = "salesperson";
}  // namespace role

// A membership that is not active (revoked) opens nothing.
inline constexpr const char* kMemberActive = "active";

struct User {
  std::string id;
  std::string role;
  std::string fullName;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> pinHash;
  bool pinTemporary = false;  // the next sign-in must choose an own PIN
  int failedAttempts = 0;     // wrong PINs in a row
  std::int64_t lockedUntil = 0;
  std::int64_t createdAt = 0;
};

struct StoreRow {
  std::string id;
  std::string ownerId;
  std::string name;
  std::string category = "general";
  std::string city;
  Json address;  // text or null
  Json logoUrl;  // text or null
  std::string currency = "XAF";
  std::string businessType = "retail";
  std::string inviteCode;
  Json receiptTemplate;  // object or null
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

struct Member {
  std::string storeId;
  std::string userId;
  std::string role;
  std::string status = kMemberActive;
  Json settings = Json::object();  // permission flags of a salesperson
  Json salespersonCode;            // text or null
  double commissionRate = 0;
  std::int64_t createdAt = 0;
};

struct Record {
  std::string collection;
  std::string id;
  std::string storeId;
  Json body = Json::object();
  std::int64_t createdAt = 0;  // 0 before the first save
  std::int64_t updatedAt = 0;
  bool deleted = false;
};

// What the reports make of a store's records (routes_reports.cpp).
struct ReportFigures;

class State {
 public:
  State(const Options& options, Clock& clock, std::function<void(const std::string&)> log);

  SQLite::Database& db() { return db_; }
  const Options& options() const { return options_; }
  bool inMemory() const { return options_.dataDir.empty(); }
  std::int64_t now() const { return clock_.nowMillis(); }
  // A fresh change stamp, later than every stamp given before.
  std::int64_t stamp();
  // A cursor: every change from now on is stamped after it.
  std::int64_t watermark();
  const std::string& jwtSecret() const { return jwtSecret_; }
  void log(const std::string& line) const { log_(line); }
  std::optional<std::string> meta(const std::string& key);
  void setMeta(const std::string& key, const std::string& value);

  std::optional<User> user(const std::string& id);
  std::optional<User> userByPhone(const std::string& phone);
  // Salesperson accounts by e-mail, compared without letter case.
  std::optional<User> salespersonByEmail(const std::string& email);
  void saveUser(const User& user);  // insert or replace
  void deleteUser(const std::string& id);

  std::optional<StoreRow> store(const std::string& id);
  void saveStore(const StoreRow& store);  // insert or replace
  void deleteStore(const std::string& id);  // with its members and records
  std::optional<Member> member(const std::string& storeId, const std::string& userId);
  std::vector<Member> membershipsOf(const std::string& userId);  // oldest first
  std::vector<Member> membersOf(const std::string& storeId);     // oldest first
  void saveMember(const Member& member);

  // New owner with a first store (sign-up and seeding).
  std::pair<User, StoreRow> createOwner(const std::string& phone, const std::string& pinHash,
                                        const std::string& fullName, const Json& email,
                                        const std::string& storeName, const std::string& category,
                                        const std::string& city);
  StoreRow createStore(const std::string& ownerId, const std::string& name, const std::string& category,
                       const std::string& city);
  std::string addSalesperson(const std::string& storeId, const std::string& email, const std::string& fullName,
                             const std::string& pin, bool temporaryPin, const std::vector<std::string>& permissions);

  std::optional<Record> record(std::string_view collection, const std::string& id);
  // The record a client key (a sale's localId) was first saved under.
  std::optional<Record> recordByKey(std::string_view collection, const std::string& storeId,
                                    const std::string& clientKey);
  // Inserts or replaces; stamps `updatedAt` (and `createdAt` when 0).
  void saveRecord(Record& record, const std::optional<std::string>& clientKey = std::nullopt);
  // A store's records in change order (stamp, then id), optionally only
  // those changed after `since`; deleted ones only with `withDeleted`.
  // `limit` < 0 gives all.
  std::vector<Record> records(std::string_view collection, const std::string& storeId,
                              std::optional<std::int64_t> since, bool withDeleted, int limit = -1, int offset = 0);
  // A store's live records whose top-level body member `key` equals `value`.
  std::vector<Record> recordsWith(std::string_view collection, const std::string& storeId, const char* key,
                                  const std::string& value);

  // The reports' figures of each store by store id, with the mark of the
  // records they were read from: routes_reports.cpp reads them again only
  // when the mark has changed.
  struct KeptFigures {
    std::string mark;
    std::shared_ptr<const ReportFigures> figures;
  };
  std::map<std::string, KeptFigures>& reportFigures() { return reportFigures_; }

 private:
  void createSchema();

  Options options_;
  Clock& clock_;
  std::function<void(const std::string&)> log_;
  SQLite::Database db_;
  std::string jwtSecret_;
  std::int64_t lastStamp_ = 0;
  std::map<std::string, KeptFigures> reportFigures_;
};

}  // namespace qiro::devbackend
