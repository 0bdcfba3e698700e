// The store settings screen's rules and state: the store card's labels, the
// tax editor's reading and the tile's line, the business type and address
// through the backend (owner only), the settings following a store switch,
// a cleared address, and the invite code.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/design/palette.h"
#include "core/network/api_client.h"
#include "core/services/clipboard.h"
#include "features/dashboard/data/store_repository.h"
#include "features/settings/presentation/store_settings/store_settings_rules.h"
#include "features/settings/presentation/store_settings/store_settings_state.h"
#include "settings_fixture.h"
#include "support/snack_text.h"

namespace qiro::settings::testing {
namespace {

// ---- rules ----

TEST(StoreSettingsRules, CategoryAndAccessAreLookedUpLowerCasedElseShownAsStored) {
  struct Case {
    const char* stored;
    bool category;
    Language language;
    const char* shown;
  };
  // The lookup ignores case, but a value that isn't found is shown with its stored capitals:
  // "Bakery" stays "Bakery". The bool picks the function to test, true for the category and false
  // for the access level.
  const std::vector<Case> cases{
      {"pharmacy", true, Language::english, "Pharmacy"},
      {"PhArMaCy", true, Language::french, "Pharmacie"},
      {"ELECTRONICS", true, Language::french, "Électronique"},
      {"Bakery", true, Language::english, "Bakery"},
      {"", true, Language::english, ""},
      {"READONLY", false, Language::english, "Read-only"},
      {"primary", false, Language::french, "Principal"},
      {"Suspended", false, Language::english, "Suspended"},
  };
  for (const Case& c : cases) {
    const std::string shown = c.category ? categoryLabel(c.stored, c.language) : accessLabel(c.stored, c.language);
    EXPECT_EQ(shown, c.shown) << c.stored;
  }
}

TEST(StoreSettingsRules, BusinessTypesInOrderAndUnknownReadsAsRetail) {
  EXPECT_EQ(businessTypeLabel("retail", Language::english), "Products only");
  EXPECT_EQ(businessTypeLabel("service", Language::french), "Services uniquement");
  EXPECT_EQ(businessTypeLabel("hybrid", Language::english), "Products and services");
  // An unknown type is not shown as stored, unlike an unknown category; it reads as retail.
  EXPECT_EQ(businessTypeLabel("wholesale", Language::english), "Products only");
  EXPECT_EQ(kBusinessTypes, (std::array<std::string_view, 3>{"retail", "service", "hybrid"}));
}

TEST(StoreSettingsRules, TheTaxEditorReadsRatesAndLabels) {
  struct Case {
    const char* rate;
    const char* label;
    std::optional<TaxConfig> closes;  // none: the error below
    const char* errorKey;
  };
  // A comma is read as the decimal sign, never as a thousands separator: "19,25" is 19.25 and
  // "1,000" is 1. Both fields are trimmed. The rate may run from 0 to 100 with both ends included,
  // and a sign, a lone dot or a second dot is refused. A blank label is an error with a rate of 5
  // but accepted with 0, so the label only matters when there is a tax to name.
  const std::vector<Case> cases{
      {"19,25", "VAT", TaxConfig{"VAT", 19.25}, ""},
      {"1,000", "VAT", TaxConfig{"VAT", 1}, ""},
      {" 7.5 ", "  TVA ", TaxConfig{"TVA", 7.5}, ""},
      {"100", "VAT", TaxConfig{"VAT", 100}, ""},
      {"100.5", "VAT", std::nullopt, "storeSetTaxRateError"},
      {"", "VAT", std::nullopt, "storeSetTaxRateError"},
      {".", "VAT", std::nullopt, "storeSetTaxRateError"},
      {"1.2.3", "VAT", std::nullopt, "storeSetTaxRateError"},
      {"-5", "VAT", std::nullopt, "storeSetTaxRateError"},
      {"5", "  ", std::nullopt, "storeSetTaxLabelError"},
      {"0", "", TaxConfig{"", 0}, ""},
  };
  for (const Case& c : cases) {
    const TaxEditorOutcome outcome = readTaxEditor(c.rate, c.label);
    if (c.closes) {
      // The kind of outcome is asserted first, since std::get throws when the variant holds the
      // other type.
      ASSERT_TRUE(std::holds_alternative<TaxConfig>(outcome)) << c.rate;
      EXPECT_EQ(std::get<TaxConfig>(outcome), *c.closes) << c.rate;
    } else {
      ASSERT_TRUE(std::holds_alternative<TaxEditorError>(outcome)) << c.rate;
      EXPECT_EQ(std::get<TaxEditorError>(outcome).key, c.errorKey) << c.rate;
    }
  }
  EXPECT_EQ(storeSettingsText("storeSetTaxRateError", Language::english), "Enter a rate between 0 and 100.");
}

TEST(StoreSettingsRules, TheTileLineAndTheRatePrefill) {
  struct Case {
    double percent;
    const char* line;
    const char* prefill;
  };
  // The tile drops the decimals of a whole rate and otherwise shows two, so 7.5 reads 7.50%. The
  // prefill is meant for editing: it keeps the digits as they are, with at least one decimal, so
  // 18 becomes 18.0.
  const std::vector<Case> cases{
      {18, "VAT \u2022 18%", "18.0"},
      {19.25, "VAT \u2022 19.25%", "19.25"},
      {7.5, "VAT \u2022 7.50%", "7.5"},
      {1, "VAT \u2022 1%", "1.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(taxLine(TaxConfig{"VAT", c.percent}), c.line);
    EXPECT_EQ(taxRatePrefill(TaxConfig{"VAT", c.percent}), c.prefill);
  }
  EXPECT_EQ(taxRatePrefill(std::nullopt), "");
}

// ---- state ----

StoreModel storeWith(std::string id, std::string role, std::optional<std::string> address,
                     std::optional<std::string> inviteCode = std::nullopt) {
  StoreModel::Fields f;
  f.id = std::move(id);
  // Reads f.id because the parameter id has just been moved from.
  f.name = "Store " + f.id;
  // Stored in capitals, so the card's "Pharmacy" label also depends on the lookup ignoring case.
  f.category = "PHARMACY";
  f.city = "Douala";
  f.role = std::move(role);
  f.address = std::move(address);
  f.inviteCode = std::move(inviteCode);
  f.businessType = "retail";
  return StoreModel(std::move(f));
}

// Adds a backend client and a store repository to the fixture, both talking to the loopback
// server. Tests load stores, open the screen and then compare three things: what the screen shows,
// what the server received and what the store state or the cache holds.
class StoreSettingsTest : public SettingsTest {
 protected:
  // Puts an access token into the storage behind secure, which api is built on, before a test
  // sends its first request.
  StoreSettingsTest() { test::run(memory->write("access_token", "acc-1")); }

  std::unique_ptr<StoreSettingsState> openScreen() {
    auto state = std::make_unique<StoreSettingsState>(StoreSettingsServices{services(), &repository}, nullptr);
    // Lets events queued while the state was being built run first, so a test sees the settled
    // screen.
    test::drainEvents();
    return state;
  }
  void load(std::vector<StoreModel> list) { test::run(stores.handle(LoadStores{std::move(list)})); }
  Json lastBody(const std::string& method, const std::string& path) {
    const auto seen = server.requests(method, path);
    // Without a matching request this is a null Json, so a comparison fails plainly instead of
    // reading the back of an empty list.
    return seen.empty() ? Json() : Json::parse(seen.back().body);
  }

  // Has to come before repository, which is built on it.
  ApiClient api{secure, server.baseUrl()};
  StoreRepository repository{api, nullptr};
};

TEST_F(StoreSettingsTest, WithoutALoadedStoreTheEmptyStateShows) {
  auto screen = openScreen();
  EXPECT_FALSE(screen->hasStore());
  // An empty list is a second way to have no store, besides not having loaded any.
  load({});
  EXPECT_FALSE(screen->hasStore());
}

TEST_F(StoreSettingsTest, TheStoreCardAndTheInviteCode) {
  load({storeWith("A", "owner", "Rue A", "AKWA-42")});
  auto screen = openScreen();
  EXPECT_EQ(screen->categoryText(), "Pharmacy");
  EXPECT_EQ(screen->accessText(), "Active");
  EXPECT_EQ(screen->addressSeed(), "Rue A");

  RecordingClipboard clip;
  // Replaces the clipboard service within this test, so the copied text can be read from clip.
  ScopedService<Clipboard> scopedClip{clip};
  QSignalSpy messages(screen.get(), &StoreSettingsState::message);
  screen->copyInviteCode();
  EXPECT_EQ(clip.texts, std::vector<QString>{"AKWA-42"});
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Invite code copied");

  // The screen stays open while the store is loaded again, so it has to pick up the emptied code.
  load({storeWith("A", "owner", "Rue A", "")});
  EXPECT_EQ(screen->inviteCode(), "");
}

TEST_F(StoreSettingsTest, TheTaxLineIsStoredShownAndRemoved) {
  load({storeWith("A", "owner", std::nullopt)});
  auto screen = openScreen();
  EXPECT_FALSE(screen->taxConfigured());
  EXPECT_EQ(screen->taxSubtitle(), "Not configured, tap to add a tax line to receipts.");
  // With no tax saved, the editor proposes the label VAT, leaves the rate empty and reports that
  // nothing is configured.
  const QVariantMap blank = screen->openTaxEditor();
  EXPECT_EQ(blank["label"].toString(), "VAT");
  EXPECT_EQ(blank["rate"].toString(), "");
  EXPECT_FALSE(blank["configured"].toBool());

  EXPECT_EQ(screen->submitTax("100.5", "VAT"), "Enter a rate between 0 and 100.");
  // An empty answer means the input was accepted. The line is saved after the call returns, hence
  // the wait below.
  EXPECT_EQ(screen->submitTax("19,25", "VAT"), "");
  ASSERT_TRUE(test::spinUntil([&] { return screen->taxConfigured(); }));
  EXPECT_EQ(screen->taxSubtitle(), "VAT \u2022 19.25%");
  EXPECT_EQ(HiveCache::getTaxConfig("A"), (TaxConfig{"VAT", 19.25}));
  EXPECT_EQ(screen->openTaxEditor()["rate"].toString(), "19.25");

  screen->openTaxEditor();
  screen->removeTax();
  ASSERT_TRUE(test::spinUntil([&] { return !screen->taxConfigured(); }));
  EXPECT_EQ(HiveCache::getTaxConfig("A"), std::nullopt);
}

TEST_F(StoreSettingsTest, TheSettingsFollowAStoreSwitch) {
  // Both settings are saved under A before the screen opens. Each differs from what a store
  // without saved settings shows, so B can be told apart from A after the switch.
  test::run(HiveCache::saveTaxConfig("A", "VAT", 10));
  test::run(HiveCache::setShowReceiptPhone("A", false));
  load({storeWith("A", "owner", "Rue A"), storeWith("B", "owner", "Rue B")});
  auto screen = openScreen();
  ASSERT_EQ(screen->storeId(), "A");
  EXPECT_EQ(screen->taxSubtitle(), "VAT \u2022 10%");
  EXPECT_FALSE(screen->showReceiptPhone());
  // The editor remembers the store it was opened for; the submit after the switch depends on that.
  screen->openTaxEditor();  // opened for A

  QSignalSpy seeded(screen.get(), &StoreSettingsState::addressSeeded);
  test::run(stores.handle(SwitchStore{"B"}));

  EXPECT_EQ(screen->storeId(), "B");
  EXPECT_EQ(screen->addressSeed(), "Rue B");
  // What counts is that a new address was announced to the field, not how many times.
  EXPECT_GE(seeded.size(), 1);
  EXPECT_FALSE(screen->taxConfigured());
  EXPECT_TRUE(screen->showReceiptPhone());

  // The editor opened for A answers after the switch: A's line changes, B's tile does not.
  EXPECT_EQ(screen->submitTax("18", "VAT"), "");
  // The condition is never true, so this waits the full 100 ms. It gives a write to the wrong
  // store time to show up before the checks that B is unchanged.
  test::spinUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(HiveCache::getTaxConfig("A"), (TaxConfig{"VAT", 18}));
  EXPECT_EQ(HiveCache::getTaxConfig("B"), std::nullopt);
  EXPECT_FALSE(screen->taxConfigured());

  // The phone switch now writes B's flag.
  screen->setShowReceiptPhone(false);
  ASSERT_TRUE(test::spinUntil([] { return !HiveCache::getShowReceiptPhone("B"); }));
  EXPECT_FALSE(HiveCache::getShowReceiptPhone("A"));
}

TEST_F(StoreSettingsTest, AClearedAddressIsSentEmptyAndClearsTheStore) {
  // The server answers with a null address, which has to remove the one the store holds.
  server.answer("PATCH", "/api/v1/stores/A", 200, R"({"data":{"id":"A","address":null}})");
  load({storeWith("A", "owner", "Rue A")});
  auto screen = openScreen();
  QSignalSpy messages(screen.get(), &StoreSettingsState::message);

  // Blanks are trimmed to an empty text, and that is sent as "" rather than left out, so that the
  // server learns of the clearing.
  test::run(screen->runSaveAddress("   "));
  ASSERT_TRUE(test::spinUntil([&] { return !stores.state().currentStore->address().has_value(); }));

  EXPECT_EQ(lastBody("PATCH", "/api/v1/stores/A"), (Json{{"address", ""}}));
  EXPECT_FALSE(screen->addressSaving());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Address saved");
}

TEST_F(StoreSettingsTest, ASavedAddressReachesTheStoreAndAFailureShowsTheMessage) {
  server.answer("PATCH", "/api/v1/stores/A", 200, R"({"data":{"address":"Rue du Marché"}})");
  load({storeWith("A", "owner", std::nullopt)});
  auto screen = openScreen();
  QSignalSpy messages(screen.get(), &StoreSettingsState::message);

  test::run(screen->runSaveAddress("  Rue du Marché "));
  // The store state takes the new address over after the save has finished, so the test waits for
  // it.
  ASSERT_TRUE(test::spinUntil([&] { return stores.state().currentStore->address() == "Rue du Marché"; }));
  EXPECT_EQ(lastBody("PATCH", "/api/v1/stores/A"), (Json{{"address", "Rue du Marché"}}));

  // From here on the same request fails, so the second save must leave the address from the first
  // one in place.
  server.answer("PATCH", "/api/v1/stores/A", 500, R"({"error":{"code":"INTERNAL","message":"down"}})");
  test::run(screen->runSaveAddress("Rue 2"));
  // Runs any events still queued, so a late change to the store would be seen by the next check.
  test::drainEvents();
  EXPECT_EQ(stores.state().currentStore->address(), "Rue du Marché");
  ASSERT_EQ(messages.size(), 2);
  // The second argument of the message signal is its colour; the failure shows in the error
  // colour.
  EXPECT_EQ(messages[1][1].value<QColor>(), QColor::fromRgba(design::palette::error));
  EXPECT_FALSE(screen->addressSaving());
}

TEST_F(StoreSettingsTest, TheBusinessTypeChangesOnlyToAnotherValue) {
  // The answer says hybrid although service is sent below. The label at the end therefore proves
  // that the server's value is taken over, not the requested one.
  server.answer("PATCH", "/api/v1/stores/A", 200, R"({"data":{"businessType":"hybrid"}})");
  load({storeWith("A", "owner", std::nullopt)});
  auto screen = openScreen();
  QSignalSpy messages(screen.get(), &StoreSettingsState::message);

  // retail is what the store already has, so neither a request nor a message may follow.
  test::run(screen->runBusinessType("retail"));
  EXPECT_EQ(server.count("PATCH", "/api/v1/stores/A"), 0u);
  EXPECT_EQ(messages.size(), 0);

  test::run(screen->runBusinessType("service"));
  EXPECT_EQ(lastBody("PATCH", "/api/v1/stores/A"), (Json{{"businessType", "service"}}));
  ASSERT_TRUE(test::spinUntil([&] { return screen->businessTypeLabel() == "Products and services"; }));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Business type updated");
}

TEST_F(StoreSettingsTest, OnlyTheOwnerChangesTheStoreOnTheServer) {
  load({storeWith("A", "salesperson", "Rue A")});
  auto screen = openScreen();
  EXPECT_FALSE(screen->canEdit());
  // Both calls run to their end without reaching the server. Hiding the controls through canEdit
  // is not enough; the actions check the role as well.
  test::run(screen->runSaveAddress("Rue B"));
  test::run(screen->runBusinessType("service"));
  EXPECT_EQ(server.count("PATCH", "/api/v1/stores/A"), 0u);
  EXPECT_EQ(stores.state().currentStore->address(), "Rue A");
}

}  // namespace
}  // namespace qiro::settings::testing
