/*
 * Drives the sign-up steps after the code entry without any view: name, email, store category and
 * store details. Each state gets the answers of earlier steps as Qt properties and hands them on,
 * with its own, in the extra map of the next navigation, which the tests read through moves() and
 * lastExtra(). The store details state ends the chain. It either completes the sign-up or, when
 * isAddingNewStore is set, adds a store for an owner already signed in, and both are checked
 * against a test server's recorded requests.
 */
#include <gtest/gtest.h>

#include "core/bloc/store_bloc.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "features/auth/presentation/signup/profile_states.h"
#include "features/auth/presentation/signup/store_detail_state.h"
#include "features/auth/presentation/signup/store_type_state.h"
#include "features/auth/signup/signup_fixture.h"
#include "support/snack_text.h"

namespace qiro::auth {
namespace {

using design::HapticKind;

class ProfileStatesTest : public test::SignupFixture {};

TEST_F(ProfileStatesTest, TheNameIsRequiredAndSentTrimmed) {
  NameState name;
  name.setProperty("setupToken", QStringLiteral("setup-2"));
  for (const char* typed : {"A", "   "}) {
    name.setName(typed);
    EXPECT_FALSE(name.isValid()) << typed;
    // next() is called on the invalid name too, so the empty navigation list below shows that the
    // state itself refuses, not just a disabled button.
    name.next();
  }
  EXPECT_TRUE(nav.calls().empty());
  name.setName(" Al ");
  name.next();
  EXPECT_EQ(moves(), std::vector<std::string>{"push /signup/email"});
  // The whole map is compared, so an extra or missing entry fails as well as an untrimmed name.
  EXPECT_EQ(lastExtra().toMap(), (QVariantMap{{"setupToken", "setup-2"}, {"name", "Al"}}));
}

TEST_F(ProfileStatesTest, ABlankEmailIsSkippedAndSentAsNull) {
  EmailState email;
  email.setProperty("setupToken", QStringLiteral("setup-2"));
  email.setProperty("name", QStringLiteral("Al"));
  email.setEmail("   ");
  EXPECT_FALSE(email.hasText());  // the button reads "Skip for now"
  EXPECT_TRUE(email.isValid());
  email.proceed();
  EXPECT_EQ(haptics.events, std::vector{HapticKind::medium});
  EXPECT_EQ(moves(), std::vector<std::string>{"push /signup/store-type"});
  const QVariantMap extra = lastExtra().toMap();
  EXPECT_EQ(extra.value("setupToken"), QVariant("setup-2"));
  EXPECT_EQ(extra.value("name"), QVariant("Al"));
  // Needed before the null check: value() on a missing key returns an invalid QVariant, which is
  // null too, so isNull() alone could not tell a null email from an absent one.
  ASSERT_TRUE(extra.contains("email"));
  EXPECT_TRUE(extra.value("email").isNull());
}

TEST_F(ProfileStatesTest, AnInvalidEmailBlocksAndAValidOneIsTrimmed) {
  EmailState email;
  // hasText() and isValid() are independent: this text has content but an inner space, so the step
  // is not skippable and does not proceed.
  email.setEmail("a b@c.d");
  EXPECT_TRUE(email.hasText());  // the button still reads "Next"
  EXPECT_FALSE(email.isValid());
  email.proceed();
  EXPECT_TRUE(nav.calls().empty());
  email.setEmail("  owner@shop.cm ");
  email.proceed();
  EXPECT_EQ(lastExtra().toMap().value("email"), QVariant("owner@shop.cm"));
}

TEST_F(ProfileStatesTest, NextWithoutACategoryShakesAndAsksForOne) {
  StoreTypeState type;
  QSignalSpy shakes(&type, &StoreTypeState::shakeRequested);
  type.next();
  EXPECT_EQ(shakes.size(), 1);
  EXPECT_TRUE(type.showError());
  EXPECT_EQ(haptics.events, std::vector{HapticKind::heavy});
  EXPECT_TRUE(nav.calls().empty());
  // Choosing clears the error at once, without another press of next(), and gives a light haptic
  // after the heavy one of the refusal.
  type.choose("grocery");
  EXPECT_FALSE(type.showError());
  EXPECT_EQ(haptics.events.back(), HapticKind::light);
}

TEST_F(ProfileStatesTest, TheChosenKeyNotItsLabelTravelsOn) {
  StoreTypeState type;
  type.setProperty("setupToken", QStringLiteral("setup-2"));
  type.setProperty("name", QStringLiteral("Al"));
  // A null variant, the form in which a skipped email arrives from the step before.
  type.setProperty("email", QVariant::fromValue(nullptr));
  const QVariantList categories = type.categories();
  // Stops the test here if the list is short, since categories[7] is read next.
  ASSERT_EQ(categories.size(), 9);
  EXPECT_EQ(categories[7].toMap().value("key"), QVariant("bookshop"));
  type.choose(categories[7].toMap().value("key").toString());
  type.next();
  EXPECT_EQ(moves(), std::vector<std::string>{"push /signup/store-detail"});
  const QVariantMap extra = lastExtra().toMap();
  EXPECT_EQ(extra.value("category"), QVariant("bookshop"));
  EXPECT_EQ(extra.value("isAddingNewStore"), QVariant(false));
  EXPECT_TRUE(extra.value("email").isNull());
  EXPECT_EQ(extra.value("setupToken"), QVariant("setup-2"));
}

// ---- store details -----------------------------------------------------------

constexpr const char* kCompleteSetup = "/auth/complete-setup";

class StoreDetailStateTest : public test::SignupFixture {
 protected:
  // The members are built before this body runs, so scopedBoxes is already in place when the cache
  // box is opened.
  StoreDetailStateTest() {
    EXPECT_TRUE(HiveCache::openBox());
    // Adding a store is for an owner who is signed in.
    qiro::test::run(store->write("access_token", "acc-1"));
  }
  // The body of a destructor runs before its members are destroyed, so queued events are delivered
  // while the blocs and the state still exist.
  ~StoreDetailStateTest() override { qiro::test::drainEvents(); }

  // The lambda reads boxes through this, so boxes has to be declared before stores, whose
  // initializer calls this method.
  SettingsSources settings() {
    return SettingsSources{.openSettings = [this]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                           .platformLanguage = {}};
  }
  void fill(StoreDetailState& state, const char* storeName, const char* city) {
    state.setStoreName(storeName);
    state.setCity(city);
  }

  // The order of these members matters. They are built top to bottom and destroyed in reverse: the
  // directory outlives the box store in it, and state goes before the stores bloc it points to.
  qiro::test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, &storage, settings()};
  StoreDetailState state{&bloc, &stores, &api, nullptr};
  QSignalSpy snacks{&state, &StoreDetailState::snack};
};

TEST_F(StoreDetailStateTest, BlankFieldsKeepCreateStoreDisabled) {
  // Either field being blank after trimming is enough to refuse, even if the other one is filled.
  const std::pair<const char*, const char*> cases[] = {{"", ""}, {"   ", "Douala"}, {"Chez Al", "  "}};
  for (const auto& [storeName, city] : cases) {
    fill(state, storeName, city);
    EXPECT_FALSE(state.isValid());
    state.submit();
  }
  // Lets any request that submit() might have queued go out first; otherwise the empty request
  // list would prove little.
  qiro::test::drainEvents();
  EXPECT_FALSE(state.loading());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(StoreDetailStateTest, SignUpCompletesWithTrimmedFieldsAndOpensTheDashboard) {
  answerPost(kCompleteSetup, 200, R"({"data":{"accessToken":"acc-9","refreshToken":"ref-9",
      "user":{"id":"u-1","role":"owner","fullName":"Al"},
      "stores":[{"id":"s-1","name":"Chez Al","category":"bookshop","city":"Douala"}]}})");
  state.setProperty("setupToken", QStringLiteral("setup-2"));
  state.setProperty("name", QStringLiteral("Al"));
  state.setProperty("email", QVariant::fromValue(nullptr));
  state.setProperty("category", QStringLiteral("bookshop"));
  fill(state, "  Chez Al ", " Douala  ");
  state.submit();
  // Loading is set within submit() itself, before any event runs, which is what lets the second
  // press be ignored.
  EXPECT_TRUE(state.loading());
  state.submit();  // a second press while creating
  settle();
  const auto sent = bodiesOf(kCompleteSetup);
  // One body for two presses, and a single haptic event at the end of the test.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Json::parse(R"({"setupToken":"setup-2","fullName":"Al","email":null,
      "storeCategory":"bookshop","storeName":"Chez Al","storeCity":"Douala"})"));
  EXPECT_EQ(moves(), std::vector<std::string>{"go /dashboard"});
  // The store list can arrive after the navigation, so it is waited for separately.
  qiro::test::spinUntil([this] { return stores.isLoaded(); });
  EXPECT_EQ(stores.currentStoreId(), "s-1");
  EXPECT_EQ(haptics.events, std::vector{HapticKind::medium});
}

TEST_F(StoreDetailStateTest, AFailedCompletionKeepsTheFields) {
  answerPost(kCompleteSetup, 401, R"({"error":{"code":"INVALID_SETUP_TOKEN","message":"expired"}})");
  state.setProperty("setupToken", QStringLiteral("setup-2"));
  fill(state, "Chez Al", "Douala");
  state.submit();
  settle();
  EXPECT_FALSE(state.loading());
  // Still valid after the failure, so both fields hold text and the user can press again.
  EXPECT_TRUE(state.isValid());
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_FALSE(qiro::test::snackText(snacks.last().at(0)).isEmpty());
  EXPECT_TRUE(nav.calls().empty());
}

TEST_F(StoreDetailStateTest, AddingAStoreMakesItCurrentWithoutSigningIn) {
  server.answer("POST", "/api/v1/stores", 201,
                R"({"data":{"store":{"id":"s-2","name":"Second","category":"grocery","city":"Yaoundé"}}})");
  // The owner's stores are loaded, the first one current.
  StoreModel::Fields first;
  first.id = "s-1";
  first.name = "First";
  first.role = "owner";
  LoadStores loaded{{StoreModel(std::move(first))}};
  qiro::test::run(stores.handle(std::move(loaded)));
  // Checked first so that the later switch to "s-2" is known to come from adding the store.
  ASSERT_EQ(stores.currentStoreId(), "s-1");
  state.setProperty("isAddingNewStore", true);
  state.setProperty("category", QStringLiteral("grocery"));
  fill(state, " Second ", "Yaoundé ");
  state.submit();
  // Navigation is the last step waited for; the store assertions below rely on the bloc being
  // updated by then.
  qiro::test::spinUntil([this] { return !nav.calls().empty(); });
  EXPECT_EQ(bodiesOf("/stores").at(0), Json::parse(R"({"name":"Second","category":"grocery","city":"Yaoundé"})"));
  EXPECT_TRUE(bodiesOf(kCompleteSetup).empty());
  EXPECT_EQ(moves(), std::vector<std::string>{"go /dashboard"});
  EXPECT_EQ(stores.currentStoreId(), "s-2");
  EXPECT_EQ(stores.state().stores.size(), 2u);
  ASSERT_TRUE(stores.state().currentStore);
  // The server's reply carries no role, so "owner" has to be filled in on the client.
  EXPECT_EQ(stores.state().currentStore->role(), std::optional<std::string>("owner"));
  // The auth bloc has not left its initial state: adding a store does not go through sign-in.
  EXPECT_TRUE(std::holds_alternative<AuthInitial>(bloc.state()));
}

TEST_F(StoreDetailStateTest, ARefusedStoreShowsTheRepositorysMessage) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* message;  // null: any non-empty text
  };
  // The first case is a 200 whose data is an array, so success by status alone is not enough; the
  // body's shape is checked as well.
  const Case cases[] = {
      {"data is no object", 200, R"({"data":[1]})", "Invalid server response while creating store"},
      {"server refusal", 403, R"({"error":{"code":"FORBIDDEN","message":"no"}})", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer("POST", "/api/v1/stores", c.status, c.body);
    // A new state for each case, with its own spy, so the count of one snack below is not mixed
    // with the case before.
    StoreDetailState add(&bloc, &stores, &api, nullptr);
    QSignalSpy refused(&add, &StoreDetailState::snack);
    add.setProperty("isAddingNewStore", true);
    fill(add, "Second", "Yaoundé");
    add.submit();
    qiro::test::spinUntil([&] { return !add.loading(); });
    ASSERT_EQ(refused.size(), 1);
    if (c.message) {
      EXPECT_EQ(qiro::test::snackText(refused.last().at(0)), c.message);
    }
    EXPECT_FALSE(qiro::test::snackText(refused.last().at(0)).isEmpty());
    EXPECT_EQ(add.storeName(), "Second");
  }
  EXPECT_TRUE(nav.calls().empty());
}

}  // namespace
}  // namespace qiro::auth
