/*
 * Keeps the backend's state in one SQLite database, on disk or in memory. Users, stores and
 * memberships have columns of their own, while store data such as products and sales is kept as
 * JSON bodies in one records table, keyed by collection and id. Reads go through small row readers
 * whose column numbers follow the SELECT texts beside them. Every saveRecord takes a rising stamp
 * from lastStamp_, which is what lets a caller ask for the changes since a given moment. No method
 * opens a transaction, so a caller whose writes must stand or fall together opens one on db().
 */
#include "state.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "crypto.h"

namespace qiro::devbackend {

namespace {

// Compared as text when a state is opened. Raising it makes existing state files fail to open,
// since nothing here converts them.
constexpr const char* kSchemaVersion = "1";

// The state holds the token signing key and PIN hashes: a folder this
// backend creates is readable by its user only.
std::string databasePath(const Options& options) {
  // With no folder given the state lives in memory and is gone when the connection closes.
  if (options.dataDir.empty()) return ":memory:";
  namespace fs = std::filesystem;
  if (!fs::exists(options.dataDir)) {
    fs::create_directories(options.dataDir);
    fs::permissions(options.dataDir, fs::perms::owner_all, fs::perm_options::replace);
  }
  return (fs::path(options.dataDir) / "backend.sqlite").string();
}

// Keeps NULL apart from an empty text, which comes back as a present but empty string.
std::optional<std::string> optText(const SQLite::Column& c) {
  if (c.isNull()) return std::nullopt;
  return c.getString();
}

// Parses without exceptions: NULL and text that is not valid JSON both come back as JSON null, so
// one bad row can't stop a listing.
Json jsonText(const SQLite::Column& c) {
  if (c.isNull()) return nullptr;
  Json v = Json::parse(c.getString(), nullptr, false);
  return v.is_discarded() ? Json(nullptr) : v;
}

// Wraps the text as a JSON string without parsing it. It is the counterpart of bindJsonText, as
// jsonText is of bindJson; mixing the pairs would add or lose quotes.
Json textOrNullColumn(const SQLite::Column& c) { return c.isNull() ? Json(nullptr) : Json(c.getString()); }

// Binding an index without a value stores NULL.
void bindOpt(SQLite::Statement& q, int index, const std::optional<std::string>& v) {
  if (v) {
    q.bind(index, *v);
  } else {
    q.bind(index);
  }
}

// Anything but a string is stored as NULL, so a number or an object given here is dropped.
void bindJsonText(SQLite::Statement& q, int index, const Json& v) {
  if (v.is_string()) {
    q.bind(index, v.get<std::string>());
  } else {
    q.bind(index);
  }
}

// Stores the serialized form, so a JSON string keeps its quotes and jsonText can parse it back.
void bindJson(SQLite::Statement& q, int index, const Json& v) {
  if (v.is_null()) {
    q.bind(index);
  } else {
    q.bind(index, v.dump());
  }
}

// Needs a statement built from kUserColumns and standing on a row, that is, after executeStep
// returned true. A column added to the list in the middle shifts every number after it.
User readUser(SQLite::Statement& q) {
  User u;
  u.id = q.getColumn(0).getString();
  u.role = q.getColumn(1).getString();
  u.fullName = q.getColumn(2).getString();
  u.phone = optText(q.getColumn(3));
  u.email = optText(q.getColumn(4));
  u.pinHash = optText(q.getColumn(5));
  u.pinTemporary = q.getColumn(6).getInt() != 0;
  u.failedAttempts = q.getColumn(7).getInt();
  u.lockedUntil = q.getColumn(8).getInt64();
  u.createdAt = q.getColumn(9).getInt64();
  return u;
}

// Ends in a space because the callers append their WHERE clause directly.
constexpr const char* kUserColumns =
    "SELECT id, role, full_name, phone, email, pin_hash, pin_temporary, failed_attempts, locked_until, "
    "created_at FROM users ";

Member readMember(SQLite::Statement& q) {
  Member m;
  m.storeId = q.getColumn(0).getString();
  m.userId = q.getColumn(1).getString();
  m.role = q.getColumn(2).getString();
  m.status = q.getColumn(3).getString();
  m.settings = jsonText(q.getColumn(4));
  // Settings that are missing or unreadable become an empty object, so that callers can look up
  // keys without checking the type first.
  if (!m.settings.is_object()) m.settings = Json::object();
  m.salespersonCode = textOrNullColumn(q.getColumn(5));
  m.commissionRate = q.getColumn(6).getDouble();
  m.createdAt = q.getColumn(7).getInt64();
  return m;
}

constexpr const char* kMemberColumns =
    "SELECT store_id, user_id, role, status, settings, salesperson_code, commission_rate, created_at "
    "FROM members ";

// The collection is not among the selected columns; the caller passes the one it filtered by. The
// client key is not read either, so a Record does not show whether its row has one.
Record readRecord(SQLite::Statement& q, std::string_view collection) {
  Record r;
  r.collection = std::string(collection);
  r.id = q.getColumn(0).getString();
  r.storeId = q.getColumn(1).getString();
  r.body = jsonText(q.getColumn(2));
  if (!r.body.is_object()) r.body = Json::object();
  r.createdAt = q.getColumn(3).getInt64();
  r.updatedAt = q.getColumn(4).getInt64();
  r.deleted = q.getColumn(5).getInt() != 0;
  return r;
}

constexpr const char* kRecordColumns = "SELECT id, store_id, body, created_at, updated_at, deleted FROM records ";

// Makes six characters from twelve digits, one for each pair. The pair is taken modulo the 32
// characters of the alphabet, which leaves out I, O, 0 and 1 as easy to confuse: 07 gives H, and
// 35 becomes 3 and gives D.
std::string inviteCode() {
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string digits = randomDigits(12);
  std::string code;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    code.push_back(kAlphabet[((digits[i] - '0') * 10 + (digits[i + 1] - '0')) % (sizeof kAlphabet - 1)]);
  }
  return code;
}

}  // namespace

// The schema has to exist before meta can be read. The signing secret is made on the first start
// and then kept, so tokens signed before a restart can still be checked after it.
State::State(const Options& options, Clock& clock, std::function<void(const std::string&)> log)
    : options_(options),
      clock_(clock),
      log_(std::move(log)),
      db_(databasePath(options), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
  createSchema();
  auto secret = meta("jwt_secret");
  if (!secret) {
    secret = randomToken(32);
    setMeta("jwt_secret", *secret);
  }
  jwtSecret_ = *secret;
  // Carries on from the highest stored stamp, so that a clock set back between two runs can't hand
  // out stamps older than the saved records. An empty table gives 0.
  SQLite::Statement q(db_, "SELECT COALESCE(MAX(updated_at), 0) FROM records");
  if (q.executeStep()) lastStamp_ = q.getColumn(0).getInt64();
}

// Runs on every start; IF NOT EXISTS makes it harmless on a state that has its tables. It only
// creates what is absent, so a changed column in an existing table would not be applied.
void State::createSchema() {
  // Salespeople may not share an e-mail, whatever its letter case, but the index leaves owners
  // out. The unique phone still allows many users without one, as SQLite treats NULLs as
  // different. A client key is unique within one collection of one store, and only where it is
  // set.
  db_.exec(R"SQL(
    CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
    CREATE TABLE IF NOT EXISTS users(
      id TEXT PRIMARY KEY, role TEXT NOT NULL, full_name TEXT NOT NULL, phone TEXT UNIQUE, email TEXT,
      pin_hash TEXT, pin_temporary INTEGER NOT NULL DEFAULT 0, failed_attempts INTEGER NOT NULL DEFAULT 0,
      locked_until INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
    CREATE UNIQUE INDEX IF NOT EXISTS users_salesperson_email
      ON users(email COLLATE NOCASE) WHERE role = 'salesperson';
    CREATE TABLE IF NOT EXISTS stores(
      id TEXT PRIMARY KEY, owner_id TEXT NOT NULL, name TEXT NOT NULL, category TEXT NOT NULL,
      city TEXT NOT NULL, address TEXT, logo_url TEXT, currency TEXT NOT NULL, business_type TEXT NOT NULL,
      invite_code TEXT NOT NULL, receipt_template TEXT, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS members(
      store_id TEXT NOT NULL, user_id TEXT NOT NULL, role TEXT NOT NULL, status TEXT NOT NULL,
      settings TEXT NOT NULL, salesperson_code TEXT, commission_rate REAL NOT NULL DEFAULT 0,
      created_at INTEGER NOT NULL, PRIMARY KEY(store_id, user_id));
    CREATE TABLE IF NOT EXISTS refresh_tokens(
      hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires_at INTEGER NOT NULL, revoked_at INTEGER);
    CREATE TABLE IF NOT EXISTS verifications(
      id TEXT PRIMARY KEY, phone TEXT NOT NULL, purpose TEXT NOT NULL, code_hash TEXT NOT NULL,
      expires_at INTEGER NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, used INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE IF NOT EXISTS tickets(
      hash TEXT PRIMARY KEY, kind TEXT NOT NULL, subject TEXT NOT NULL, pin_hash TEXT,
      expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE IF NOT EXISTS records(
      collection TEXT NOT NULL, id TEXT NOT NULL, store_id TEXT NOT NULL, client_key TEXT, body TEXT NOT NULL,
      created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0,
      PRIMARY KEY(collection, id));
    CREATE UNIQUE INDEX IF NOT EXISTS records_client_key
      ON records(collection, store_id, client_key) WHERE client_key IS NOT NULL;
    CREATE INDEX IF NOT EXISTS records_changes ON records(collection, store_id, updated_at, id);
    CREATE TABLE IF NOT EXISTS recovery(
      id TEXT PRIMARY KEY, user_id TEXT NOT NULL, store_id TEXT, body TEXT NOT NULL, received_at INTEGER NOT NULL);
  )SQL");
  // A new file has no version yet and gets the current one. A different version stops the start
  // with an exception.
  const auto version = meta("schema");
  if (version && *version != kSchemaVersion) {
    throw std::runtime_error("state file has schema " + *version + ", this backend knows " + kSchemaVersion);
  }
  if (!version) setMeta("schema", kSchemaVersion);
}

std::optional<std::string> State::meta(const std::string& key) {
  SQLite::Statement q(db_, "SELECT value FROM meta WHERE key = ?");
  q.bind(1, key);
  if (!q.executeStep()) return std::nullopt;
  return q.getColumn(0).getString();
}

// Overwrites the value when the key exists, so setting a marker twice is no error.
void State::setMeta(const std::string& key, const std::string& value) {
  SQLite::Statement q(db_, "INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  q.bind(1, key);
  q.bind(2, value);
  q.exec();
}

// Strictly rising, even within one millisecond or after the clock went back: with the last stamp
// at 1000, a clock at 1000 or at 900 gives 1001, and a clock at 5000 gives 5000. Many quick writes
// can therefore push the stamps ahead of the clock.
std::int64_t State::stamp() {
  lastStamp_ = std::max(now(), lastStamp_ + 1);
  return lastStamp_;
}

// A moment no saved record lies beyond. It raises lastStamp_ to the clock without adding 1, so the
// next stamp is greater than the value returned: after a watermark of 2000 the next record gets at
// least 2001, and asking for changes since 2000 finds it.
std::int64_t State::watermark() {
  lastStamp_ = std::max(now(), lastStamp_);
  return lastStamp_;
}

std::optional<User> State::user(const std::string& id) {
  SQLite::Statement q(db_, std::string(kUserColumns) + "WHERE id = ?");
  q.bind(1, id);
  if (!q.executeStep()) return std::nullopt;
  return readUser(q);
}

std::optional<User> State::userByPhone(const std::string& phone) {
  SQLite::Statement q(db_, std::string(kUserColumns) + "WHERE phone = ?");
  q.bind(1, phone);
  if (!q.executeStep()) return std::nullopt;
  return readUser(q);
}

// Uses the same role and case rule as the unique index, so at most one row matches. An owner with
// the same e-mail is not found.
std::optional<User> State::salespersonByEmail(const std::string& email) {
  SQLite::Statement q(db_, std::string(kUserColumns) + "WHERE role = 'salesperson' AND email = ? COLLATE NOCASE");
  q.bind(1, email);
  if (!q.executeStep()) return std::nullopt;
  return readUser(q);
}

// Replaces the whole row, so the user has to be complete. REPLACE also removes another row that
// clashes on the phone or on a salesperson's e-mail, which is why a caller checks for those before
// saving a new user.
void State::saveUser(const User& u) {
  SQLite::Statement q(db_,
                      "INSERT OR REPLACE INTO users(id, role, full_name, phone, email, pin_hash, pin_temporary, "
                      "failed_attempts, locked_until, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  q.bind(1, u.id);
  q.bind(2, u.role);
  q.bind(3, u.fullName);
  bindOpt(q, 4, u.phone);
  bindOpt(q, 5, u.email);
  bindOpt(q, 6, u.pinHash);
  q.bind(7, u.pinTemporary ? 1 : 0);
  q.bind(8, u.failedAttempts);
  q.bind(9, static_cast<std::int64_t>(u.lockedUntil));
  q.bind(10, static_cast<std::int64_t>(u.createdAt));
  q.exec();
}

// The tables declare no foreign keys, so the dependent rows are deleted by hand, the user last.
// Stores the user owns and their records stay.
void State::deleteUser(const std::string& id) {
  for (const char* sql : {"DELETE FROM refresh_tokens WHERE user_id = ?", "DELETE FROM members WHERE user_id = ?",
                          "DELETE FROM users WHERE id = ?"}) {
    SQLite::Statement q(db_, sql);
    q.bind(1, id);
    q.exec();
  }
}

// The column numbers below follow this SELECT, which has no shared text because only this method
// reads stores.
std::optional<StoreRow> State::store(const std::string& id) {
  SQLite::Statement q(db_,
                      "SELECT id, owner_id, name, category, city, address, logo_url, currency, business_type, "
                      "invite_code, receipt_template, created_at, updated_at FROM stores WHERE id = ?");
  q.bind(1, id);
  if (!q.executeStep()) return std::nullopt;
  StoreRow s;
  s.id = q.getColumn(0).getString();
  s.ownerId = q.getColumn(1).getString();
  s.name = q.getColumn(2).getString();
  s.category = q.getColumn(3).getString();
  s.city = q.getColumn(4).getString();
  s.address = textOrNullColumn(q.getColumn(5));
  s.logoUrl = textOrNullColumn(q.getColumn(6));
  s.currency = q.getColumn(7).getString();
  s.businessType = q.getColumn(8).getString();
  s.inviteCode = q.getColumn(9).getString();
  s.receiptTemplate = jsonText(q.getColumn(10));
  s.createdAt = q.getColumn(11).getInt64();
  s.updatedAt = q.getColumn(12).getInt64();
  return s;
}

// Writes every column and leaves updated_at as the caller set it. The address and logo are stored
// as plain text, the receipt template as serialized JSON.
void State::saveStore(const StoreRow& s) {
  SQLite::Statement q(db_,
                      "INSERT OR REPLACE INTO stores(id, owner_id, name, category, city, address, logo_url, currency, "
                      "business_type, invite_code, receipt_template, created_at, updated_at) "
                      "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  q.bind(1, s.id);
  q.bind(2, s.ownerId);
  q.bind(3, s.name);
  q.bind(4, s.category);
  q.bind(5, s.city);
  bindJsonText(q, 6, s.address);
  bindJsonText(q, 7, s.logoUrl);
  q.bind(8, s.currency);
  q.bind(9, s.businessType);
  q.bind(10, s.inviteCode);
  bindJson(q, 11, s.receiptTemplate);
  q.bind(12, static_cast<std::int64_t>(s.createdAt));
  q.bind(13, static_cast<std::int64_t>(s.updatedAt));
  q.exec();
}

// Removes the rows for good instead of marking records as deleted, so a listing with deleted
// records does not show them either. The members' user accounts stay.
void State::deleteStore(const std::string& id) {
  for (const char* sql : {"DELETE FROM records WHERE store_id = ?", "DELETE FROM members WHERE store_id = ?",
                          "DELETE FROM stores WHERE id = ?"}) {
    SQLite::Statement q(db_, sql);
    q.bind(1, id);
    q.exec();
  }
}

std::optional<Member> State::member(const std::string& storeId, const std::string& userId) {
  SQLite::Statement q(db_, std::string(kMemberColumns) + "WHERE store_id = ? AND user_id = ?");
  q.bind(1, storeId);
  q.bind(2, userId);
  if (!q.executeStep()) return std::nullopt;
  return readMember(q);
}

// Oldest first, with rowid settling memberships made in the same millisecond. seedStoreSettings
// relies on this order when it takes the first and second store.
std::vector<Member> State::membershipsOf(const std::string& userId) {
  SQLite::Statement q(db_, std::string(kMemberColumns) + "WHERE user_id = ? ORDER BY created_at, rowid");
  q.bind(1, userId);
  std::vector<Member> out;
  while (q.executeStep()) out.push_back(readMember(q));
  return out;
}

// Returns members of every status; a caller that wants only some has to filter.
std::vector<Member> State::membersOf(const std::string& storeId) {
  SQLite::Statement q(db_, std::string(kMemberColumns) + "WHERE store_id = ? ORDER BY created_at, rowid");
  q.bind(1, storeId);
  std::vector<Member> out;
  while (q.executeStep()) out.push_back(readMember(q));
  return out;
}

// REPLACE writes the row anew with a new rowid, so among members with the same created_at the one
// saved last moves to the end.
void State::saveMember(const Member& m) {
  SQLite::Statement q(db_,
                      "INSERT OR REPLACE INTO members(store_id, user_id, role, status, settings, salesperson_code, "
                      "commission_rate, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  q.bind(1, m.storeId);
  q.bind(2, m.userId);
  q.bind(3, m.role);
  q.bind(4, m.status);
  q.bind(5, m.settings.dump());
  bindJsonText(q, 6, m.salespersonCode);
  q.bind(7, m.commissionRate);
  q.bind(8, static_cast<std::int64_t>(m.createdAt));
  q.exec();
}

// Expects the PIN already hashed, unlike addSalesperson. An e-mail that is not a JSON string is
// left unset. The user, the store and the membership are separate writes, so the caller provides
// the transaction.
std::pair<User, StoreRow> State::createOwner(const std::string& phone, const std::string& pinHash,
                                             const std::string& fullName, const Json& email,
                                             const std::string& storeName, const std::string& category,
                                             const std::string& city) {
  User u;
  u.id = newUuid();
  u.role = role::kOwner;
  u.fullName = fullName;
  u.phone = phone;
  if (email.is_string()) u.email = email.get<std::string>();
  u.pinHash = pinHash;
  u.createdAt = now();
  saveUser(u);
  return {u, createStore(u.id, storeName, category, city)};
}

// The store and its owner's membership are made together, because membershipsOf reads only the
// members table and would not list a store that has just an owner_id. Both get the same creation
// time.
StoreRow State::createStore(const std::string& ownerId, const std::string& name, const std::string& category,
                            const std::string& city) {
  StoreRow s;
  s.id = newUuid();
  s.ownerId = ownerId;
  s.name = name;
  s.category = category;
  s.city = city;
  s.inviteCode = inviteCode();
  s.createdAt = s.updatedAt = now();
  saveStore(s);
  Member m;
  m.storeId = s.id;
  m.userId = ownerId;
  m.role = role::kOwner;
  m.createdAt = s.createdAt;
  saveMember(m);
  return s;
}

// Takes the PIN in plain form and stores only its hash. Both checks come before the first write,
// so a refused call changes nothing.
std::string State::addSalesperson(const std::string& storeId, const std::string& email, const std::string& fullName,
                                  const std::string& pin, bool temporaryPin,
                                  const std::vector<std::string>& permissions) {
  if (!store(storeId)) throw std::runtime_error("no store " + storeId);
  // Without this check saveUser would replace the existing account that has this e-mail.
  if (salespersonByEmail(email)) throw std::runtime_error("e-mail already in use: " + email);
  User u;
  u.id = newUuid();
  u.role = role::kSalesperson;
  u.fullName = fullName;
  u.email = email;
  u.pinHash = hashPin(pin);
  u.pinTemporary = temporaryPin;
  u.createdAt = now();
  saveUser(u);
  Member m;
  m.storeId = storeId;
  m.userId = u.id;
  m.role = role::kSalesperson;
  // Each permission becomes a settings key set to true; one that was not given is simply absent,
  // not false.
  for (const auto& p : permissions) m.settings[p] = true;
  m.createdAt = u.createdAt;
  saveMember(m);
  return u.id;
}

// Also returns records marked as deleted, so the caller has to look at the flag.
std::optional<Record> State::record(std::string_view collection, const std::string& id) {
  SQLite::Statement q(db_, std::string(kRecordColumns) + "WHERE collection = ? AND id = ?");
  q.bind(1, std::string(collection));
  q.bind(2, id);
  if (!q.executeStep()) return std::nullopt;
  return readRecord(q, collection);
}

// Finds what a client already sent under its own key, within one store. Deleted records are
// returned as well, so a repeated send still meets the first one.
std::optional<Record> State::recordByKey(std::string_view collection, const std::string& storeId,
                                         const std::string& clientKey) {
  SQLite::Statement q(db_, std::string(kRecordColumns) + "WHERE collection = ? AND store_id = ? AND client_key = ?");
  q.bind(1, std::string(collection));
  q.bind(2, storeId);
  q.bind(3, clientKey);
  if (!q.executeStep()) return std::nullopt;
  return readRecord(q, collection);
}

// Changes the record passed in: updatedAt gets a new stamp, and createdAt is filled only while it
// is 0, which marks a record not saved before.
void State::saveRecord(Record& r, const std::optional<std::string>& clientKey) {
  r.updatedAt = stamp();
  if (r.createdAt == 0) r.createdAt = r.updatedAt;
  // An existing record keeps its stored created_at and its first client key; a key is added only
  // where there was none. The conflict clause covers collection and id only, so a new id with a
  // client key already in use throws.
  SQLite::Statement q(db_,
                      "INSERT INTO records(collection, id, store_id, client_key, body, created_at, updated_at, deleted) "
                      "VALUES(?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(collection, id) DO UPDATE SET "
                      "store_id = excluded.store_id, body = excluded.body, updated_at = excluded.updated_at, "
                      "deleted = excluded.deleted, client_key = COALESCE(records.client_key, excluded.client_key)");
  q.bind(1, r.collection);
  q.bind(2, r.id);
  q.bind(3, r.storeId);
  bindOpt(q, 4, clientKey);
  q.bind(5, r.body.dump());
  q.bind(6, static_cast<std::int64_t>(r.createdAt));
  q.bind(7, static_cast<std::int64_t>(r.updatedAt));
  q.bind(8, r.deleted ? 1 : 0);
  q.exec();
}

// Returns one page, oldest change first, in the order of the records_changes index. The since
// value itself is excluded, which fits watermark. A caller following changes asks for deleted
// records too, or it would not learn of the deletions.
std::vector<Record> State::records(std::string_view collection, const std::string& storeId,
                                   std::optional<std::int64_t> since, bool withDeleted, int limit, int offset) {
  std::string sql = std::string(kRecordColumns) + "WHERE collection = ? AND store_id = ? AND updated_at > ?";
  if (!withDeleted) sql += " AND deleted = 0";
  sql += " ORDER BY updated_at, id LIMIT ? OFFSET ?";
  SQLite::Statement q(db_, sql);
  q.bind(1, std::string(collection));
  q.bind(2, storeId);
  // No since value becomes -1, below any stamp, so everything is listed.
  q.bind(3, static_cast<std::int64_t>(since.value_or(-1)));
  q.bind(4, limit);
  q.bind(5, offset);
  std::vector<Record> out;
  while (q.executeStep()) out.push_back(readRecord(q, collection));
  return out;
}

// Matches text exactly, including its case; a number in the body does not equal the same digits
// given as text. The oldest record comes first, so front() on several matches is the one created
// earliest.
std::vector<Record> State::recordsWith(std::string_view collection, const std::string& storeId, const char* key,
                                       const std::string& value) {
  SQLite::Statement q(db_, std::string(kRecordColumns) +
                               "WHERE collection = ? AND store_id = ? AND deleted = 0 AND json_extract(body, ?) = ? "
                               "ORDER BY created_at, id");
  q.bind(1, std::string(collection));
  q.bind(2, storeId);
  // The key becomes a JSON path, so a dot in it would reach into a nested object.
  q.bind(3, std::string("$.") + key);
  q.bind(4, value);
  std::vector<Record> out;
  while (q.executeStep()) out.push_back(readRecord(q, collection));
  return out;
}

}  // namespace qiro::devbackend
