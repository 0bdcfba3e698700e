// After the server deleted the account, the device keeps nothing of its
// stores: rows, queued and parked uploads (an expense's too, whose payload
// names no store), per-store cache entries, receipt counters, cached logos
// and export files; another account's store and the settings box stay. A
// refused deletion forgets nothing.
#include <fstream>

#include "core/services/store_logo.h"
#include "features/settings/data/account/account_forgetting.h"
#include "settings_fixture.h"

namespace qiro::settings::testing {
namespace {

// Checks what the device still holds after an account is deleted. The fixture seeds the same data
// for two stores in the database, the key-value boxes and two folders, then signs in an owner to
// whom one of them belongs. The deletion event goes through the authentication holder, which hands
// the account's stores to the forgetting object. Afterwards the tests look at each place for both
// stores: a confirmed deletion clears the owner's and leaves the other's, a refused one clears
// neither.
const std::string kMine = "5b1e9c7a-akwa-store";
const std::string kTheirs = "9d0f3a2b-other-store";
const std::string kLogoUrl = "https://images.qiro.test/akwa.png";

class AccountForgettingTest : public SettingsTest {
 protected:
  AccountForgettingTest() {
    std::filesystem::create_directories(logos);
    std::filesystem::create_directories(exports);
    // Both stores get identical data, so the store id is the one thing by which the forgetting can
    // tell what has to go.
    for (const std::string& store : {kMine, kTheirs}) {
      sql("INSERT INTO customers_table(id, store_id, name, phone, created_at, updated_at) VALUES('c-" + store +
          "', '" + store + "', 'Awa', '670000001', 0, 0)");
      sql("INSERT INTO local_expenses(id, store_id, category, amount) VALUES('e-" + store + "', '" + store +
          "', 'rent', 5000)");
      // A customer upload names its store; an expense upload names none.
      sql("INSERT INTO sync_queue(id, entity_type, operation, local_id, payload) VALUES('q-c-" + store +
          "', 'customer', 'create', 'c-" + store + "', '{\"storeId\":\"" + store + "\"}')");
      // The link to the store runs through local_id: e-<store> is the row in local_expenses, and
      // that row holds the store id.
      sql("INSERT INTO sync_queue(id, entity_type, operation, local_id, payload) VALUES('q-e-" + store +
          "', 'expense', 'create', 'e-" + store + "', '{\"amount\":5000}')");
      // The hardest row to place: store_id is NULL and the payload is empty, which again leaves
      // the expense's local id as the single link.
      sql("INSERT INTO sync_dead_letter(id, entity_type, operation, local_id, store_id, payload, failed_at) "
          "VALUES('d-e-" + store + "', 'expense', 'create', 'e-" + store + "', NULL, '{}', 0)");
      cache::write(cache::kAppCacheBox, cache::perStoreKey(cache::kStoreTaxPrefix, store), BoxValue(true));
      cache::write(cache::kAppCacheBox, cache::perStoreKey(cache::kAgentListedPrefix, store), BoxValue(true));
      cache::write(cache::kAppCacheBox, "dashboard_figures_" + store, BoxValue(std::string("{}")));
      // The store id sits in the middle of this key, followed by a day, so the key cannot be
      // rebuilt from the store id alone.
      receipts()->put(BoxKey("receipt_seq_" + store + "_20260101"), BoxValue(std::int64_t{7}));
    }
    cache::write(cache::kAppCacheBox, std::string(cache::kOwnerNotifSalesAlerts.key), BoxValue(false));
    EXPECT_TRUE(boxes.open(cache::kSettingsBox).value()->put(BoxKey(std::string(cache::kLocale)), BoxValue(std::string("fr"))));
    touch(logos / StoreLogo::fileNameFor(kLogoUrl));
    touch(logos / StoreLogo::fileNameFor("https://images.qiro.test/other.png"));
    touch(exports / "qiro-data-export-1765843200000.xlsx");
    // Shares the folder with the export but is not an export file; it has to survive the deletion.
    touch(exports / "qiro_product_template.csv");
  }

  void sql(const std::string& statement) { test::run(db().customStatement(statement)); }
  Box* receipts() { return boxes.open(cache::kReceiptsBox).value(); }
  static void touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

  std::size_t rows(const std::string& table, const std::string& where) {
    // Selects a constant per matching row, so the size of the result is the number of matches.
    return test::run(db().customSelect("SELECT 1 FROM " + table + " WHERE " + where)).size();
  }
  bool appCacheHolds(const std::string& key) { return boxHolds(key); }

  // An authentication holder that forgets through the settings' forgetting,
  // signed in as the owner of `kMine`.
  std::unique_ptr<auth::AuthBloc> signedInOwner() {
    // The callback captures the fixture and uses its forgetting member, so the returned holder
    // must be gone before the fixture is. The tests keep it in a local variable.
    auto bloc = std::make_unique<auth::AuthBloc>(auth::AuthBlocServices{
        .repository = repo,
        .storage = secure,
        .stores = &stores,
        .forgetStores = [this](std::vector<StoreModel> list) { return forgetting.forget(std::move(list)); }});
    // The logo address has to be part of the login answer: the cached file's name is derived from
    // it, and the holder knows the stores from this list.
    Json storeList = Json::array({Json{{"id", kMine}, {"name", "Boutique Akwa"}, {"logoUrl", kLogoUrl}}});
    repo.loginAnswer = auth::AnswerData{Json{{"accessToken", "a"},
                                             {"refreshToken", "r"},
                                             {"user", Json{{"id", "owner-1"}, {"role", "owner"}}},
                                             {"stores", storeList}}};
    test::run(bloc->handle(auth::AuthLoginEvent{"+237670000001", "1234"}));
    EXPECT_TRUE(bloc->isAuthenticated());
    return bloc;
  }

  std::filesystem::path logos = dir.path() / "logos";
  std::filesystem::path exports = dir.path() / "private";
  // Declared after the two folders because its initializer reads them, and members are initialized
  // in the order of declaration. The export folders are passed as a function, the logo folder as a
  // value.
  AccountForgetting forgetting{AccountForgettingPlaces{
      .database = &db(), .boxes = &boxes, .logoFolder = logos, .exportFolders = [this] {
        return std::vector<std::filesystem::path>{exports};
      }}};
};

TEST_F(AccountForgettingTest, AConfirmedDeletionLeavesNothingOfTheAccountsStores) {
  auto bloc = signedInOwner();
  Box* settingsFile = boxes.open(cache::kSettingsBox).value();
  // The last active store is also kept in the settings box. That entry has to go while the rest of
  // the box, such as the locale, stays.
  ASSERT_TRUE(settingsFile->put(BoxKey(std::string(cache::kSettingsLastActiveStoreId)), BoxValue(kMine)));
  test::run(bloc->handle(auth::AuthDeleteAccountEvent{}));
  ASSERT_TRUE(bloc->stateAs<auth::AuthUnauthenticated>());

  const std::string mine = "'" + kMine + "'";
  const std::string theirs = "'" + kTheirs + "'";
  EXPECT_EQ(rows("customers_table", "store_id = " + mine), 0u);
  EXPECT_EQ(rows("local_expenses", "store_id = " + mine), 0u);
  // Local ids end in the store id, so this pattern finds the customer upload and the expense
  // upload alike.
  EXPECT_EQ(rows("sync_queue", "local_id LIKE '%" + kMine + "'"), 0u);
  EXPECT_EQ(rows("sync_dead_letter", "local_id LIKE '%" + kMine + "'"), 0u);
  for (const std::string& key : {cache::perStoreKey(cache::kStoreTaxPrefix, kMine),
                                 cache::perStoreKey(cache::kAgentListedPrefix, kMine), "dashboard_figures_" + kMine}) {
    EXPECT_FALSE(appCacheHolds(key)) << key;
  }
  EXPECT_FALSE(receipts()->contains(BoxKey("receipt_seq_" + kMine + "_20260101")));
  EXPECT_FALSE(std::filesystem::exists(logos / StoreLogo::fileNameFor(kLogoUrl)));
  EXPECT_FALSE(std::filesystem::exists(exports / "qiro-data-export-1765843200000.xlsx"));
  EXPECT_FALSE(settingsFile->contains(BoxKey(std::string(cache::kSettingsLastActiveStoreId))));
  EXPECT_FALSE(appCacheHolds(std::string(cache::kLastActiveStoreId)));

  // What is not the account's stays.
  EXPECT_EQ(rows("customers_table", "store_id = " + theirs), 1u);
  EXPECT_EQ(rows("local_expenses", "store_id = " + theirs), 1u);
  // Two uploads were queued per store, one for a customer and one for an expense, and both of the
  // other store's remain.
  EXPECT_EQ(rows("sync_queue", "local_id LIKE '%" + kTheirs + "'"), 2u);
  EXPECT_EQ(rows("sync_dead_letter", "local_id LIKE '%" + kTheirs + "'"), 1u);
  EXPECT_TRUE(appCacheHolds(cache::perStoreKey(cache::kStoreTaxPrefix, kTheirs)));
  EXPECT_TRUE(appCacheHolds("dashboard_figures_" + kTheirs));
  EXPECT_TRUE(appCacheHolds(std::string(cache::kOwnerNotifSalesAlerts.key)));
  EXPECT_TRUE(receipts()->contains(BoxKey("receipt_seq_" + kTheirs + "_20260101")));
  EXPECT_TRUE(std::filesystem::exists(logos / StoreLogo::fileNameFor("https://images.qiro.test/other.png")));
  EXPECT_TRUE(std::filesystem::exists(exports / "qiro_product_template.csv"));
  const Box* settingsBox = boxes.box(cache::kSettingsBox);
  ASSERT_NE(settingsBox, nullptr);
  EXPECT_TRUE(settingsBox->contains(BoxKey(std::string(cache::kLocale))));
}

// The same places are sampled as after a confirmed deletion, with the opposite result expected. It
// guards the order of steps: forgetting before the server's answer is known would lose uploads of
// an account that still exists.
TEST_F(AccountForgettingTest, ARefusedDeletionForgetsNothing) {
  auto bloc = signedInOwner();
  repo.deleteAccountAnswer = left("refused");
  test::run(bloc->handle(auth::AuthDeleteAccountEvent{}));
  ASSERT_TRUE(bloc->isAuthenticated());
  EXPECT_EQ(rows("customers_table", "store_id = '" + kMine + "'"), 1u);
  EXPECT_EQ(rows("sync_queue", "local_id LIKE '%" + kMine + "'"), 2u);
  EXPECT_TRUE(appCacheHolds(cache::perStoreKey(cache::kStoreTaxPrefix, kMine)));
  EXPECT_TRUE(std::filesystem::exists(logos / StoreLogo::fileNameFor(kLogoUrl)));
  EXPECT_TRUE(std::filesystem::exists(exports / "qiro-data-export-1765843200000.xlsx"));
}

}  // namespace
}  // namespace qiro::settings::testing
