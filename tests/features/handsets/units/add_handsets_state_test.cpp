// The add-handsets sheet's state over a real database: the opening choice,
// the refusals that write nothing, what a handset is taken in with, the
// inputs kept for the next one, removal and the scanner.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/di/service_registry.h"
#include "core/router/app_router.h"
#include "features/categories/presentation/categories/category_intake_controller.h"
#include "features/handsets/presentation/handsets/add_handsets_state.h"
#include "handsets_fixture.h"
#include "core/network/completion.h"
#include "core/router/recording_navigator.h"
#include "support/snack_text.h"

namespace qiro::inventory {
namespace {

const QString kImei = "356938035643809";
const QString kImei2 = "490154203237518";
// The same first 14 digits as kImei with 8 in place of 9 at the end, so the check digit is the one
// thing wrong with it.
const QString kBadCheckDigit = "356938035643808";

// Opens the sheet for product p1 in store s1 and runs its tasks to the end, so a test can compare
// the state and the tables right after each call. A test that needs a failing or slow step takes
// services(), replaces that one function and passes the result to open().
class AddHandsetsTest : public test::HandsetsTest {
 protected:
  std::unique_ptr<AddHandsetsState> open(AddHandsetsServices services) {
    auto state = std::make_unique<AddHandsetsState>(std::move(services), nullptr);
    // The product, the store and the model are set before start(), which loads the opening choice
    // from them. The wait ends when loading is over. It uses EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    state->setProductId("p1");
    state->setStoreId("s1");
    state->setModel("Samsung Galaxy A14");
    state->start();
    EXPECT_TRUE(test::spinUntil([&] { return !state->loading(); }));
    return state;
  }
  std::unique_ptr<AddHandsetsState> open() { return open(services()); }

  AddHandsetsServices services() { return AddHandsetsServices::over(&db(), &units, &stores, &locale); }

  // Waits for the whole add, unlike add(), which returns while the work is still going on.
  void addWith(AddHandsetsState& state, const QString& imei) {
    state.setImei(imei);
    test::run(state.addHandset());
  }

  // The product's stock as its own row holds it, kept apart from the unit rows. It must rise by
  // one with each handset taken in and fall by one with each write-off.
  std::int64_t quantity() { return std::stoll(cell("SELECT quantity FROM local_products WHERE id = 'p1'")); }
};

// The "__varies" list of an earlier unit wins over the product's source, even when that unit is
// sold: the first row has the source "new" and still explains itself as used. "__price" is dropped
// from the list taken over. Without an earlier unit, "traded_in" preselects three keys, and "new"
// or no source preselects none, which reads as sealed.
TEST_F(AddHandsetsTest, OpensWithTheEarlierChoiceElseByTheProductsSource) {
  struct Case {
    const char* name;
    Json productValues;
    std::optional<Json> earlierVaries;
    std::vector<std::string> chosen;
    QString explanation;
  };
  const std::vector<Case> cases{
      {"earlier handsets' keys, the price left out", Json{{"source", "new"}},
       Json::array({"cond_screen", "cond_back", "__price"}), {"cond_screen", "cond_back"}, "handsetsExplainUsed"},
      {"traded in", Json{{"source", "traded_in"}}, std::nullopt, {"cond_screen", "cond_back", "battery_health"},
       "handsetsExplainUsed"},
      {"new", Json{{"source", "new"}}, std::nullopt, {}, "handsetsExplainSealed"},
      {"no source", Json::object(), std::nullopt, {}, "handsetsExplainSealed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A unit left from the row before would count as an earlier handset and decide the choice of
    // the next row.
    exec("DELETE FROM product_units");
    productValues("qiro.builtin.phones", c.productValues);
    if (c.earlierVaries) unitRow("u-old", "sold", 150'000, {{"attributes_json", Json{{"__varies", *c.earlierVaries}}.dump()}});
    auto state = open();
    EXPECT_EQ(state->chosen(), c.chosen);
    EXPECT_EQ(state->explanationKey(), c.explanation);
    EXPECT_TRUE(state->explanation().endsWith(" copied from Samsung Galaxy A14.")) << state->explanation().toStdString();
    EXPECT_EQ(state->priceText(), "150000");
  }
}

// The explanation and the badge are worked out again when the language changes, with no reload.
// The removal message travels as a text that can be read in either language, so the French wording
// comes from the reader's choice and not from the moment it was sent.
TEST_F(AddHandsetsTest, TheSheetsSentencesFollowTheLanguage) {
  auto state = open();
  addWith(*state, kImei);
  struct Case {
    bool french;
    QString explanation;
    QString badge;
  };
  const std::vector<Case> cases{
      {false, "These are sealed, so everything but the IMEI is copied from Samsung Galaxy A14.", "1 added"},
      {true, "Ils sont scelles, donc tout sauf l'IMEI est copie depuis Samsung Galaxy A14.", "1 ajoute(s)"},
  };
  for (const Case& c : cases) {
    state->setFrench(c.french);
    EXPECT_EQ(state->explanation(), c.explanation);
    EXPECT_EQ(state->addedBadge(), c.badge);
  }
  QSignalSpy removed(state.get(), &AddHandsetsState::removed);
  test::run(state->removeHandset(state->added().front().toMap()["unitId"].toString().toStdString()));
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(qiro::test::snackText(removed.front().back(), Language::french), kImei + " retire");
}

// The default product opens with nothing chosen. One chosen key is enough to leave the sealed
// wording, even the price, which is no field of the category. Toggling it again goes back.
TEST_F(AddHandsetsTest, OnlyThePriceChosenIsAlreadyUsedPhones) {
  auto state = open();
  state->toggleKey("__price");
  EXPECT_EQ(state->explanationKey(), "handsetsExplainUsed");
  EXPECT_TRUE(state->priceChosen());
  state->toggleKey("__price");
  EXPECT_EQ(state->explanationKey(), "handsetsExplainSealed");
}

TEST_F(AddHandsetsTest, TheImeiBoxKeepsFifteenDigits) {
  auto state = open();
  // Everything but digits is dropped first, then the rest is cut to 15. The second entry has 19
  // digits and loses its last four.
  const std::vector<std::pair<QString, QString>> cases{
      {"35-69 38 A", "356938"},
      {"3569380356438091234", "356938035643809"},
      {"abc", ""},
  };
  for (const auto& [typed, kept] : cases) {
    state->setImei(typed);
    EXPECT_EQ(state->imei(), kept) << typed.toStdString();
  }
}

TEST_F(AddHandsetsTest, RefusedAddsWriteNothing) {
  // A blocked passport of a device that was never a unit here.
  DevicePassport blocked;
  blocked.imei = kImei2.toStdString();
  blocked.storeId = "s9";
  blocked.status = PassportStatus::Blocked;
  test::await(passports.save(blocked));
  // Sold, and in store s2 rather than s1, yet its IMEI still counts as known. This row is also why
  // the unit count below stays at 1 and not 0.
  unitRow("u-other", "sold", 100'000, {{"imei", "352099001761481"}, {"store_id", "s2"}});
  struct Case {
    const char* name;
    QString imei;
    QString error;
  };
  const std::vector<Case> cases{
      {"14 digits", "35693803564380", "handsetsImeiInvalid"},
      {"nothing typed", "", "handsetsImeiInvalid"},
      {"a sold unit of another store", "352099001761481", "handsetsImeiKnown"},
      {"reported stolen", kImei2, "handsetsImeiBlocked"},
  };
  // One state serves all the rows, so each refusal must replace the message of the one before and
  // leave saving off for the next try.
  auto state = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    addWith(*state, c.imei);
    EXPECT_EQ(state->errorKey(), c.error);
    EXPECT_FALSE(state->saving());
    EXPECT_EQ(state->addedCount(), 0);
    EXPECT_EQ(count("product_units"), 1);
    EXPECT_EQ(count("stock_movements"), 0);
  }
  // Typing clears the message.
  state->setImei("3");
  EXPECT_EQ(state->errorKey(), "");
}

// The right is taken away while the sheet is open and already lists one handset. Adding and
// removing both check it at the time of the call, so the second IMEI is refused, and the first
// handset stays listed and in stock.
TEST_F(AddHandsetsTest, WithoutTheRightToManageStockNothingIsWrittenOrRemoved) {
  auto state = open();
  addWith(*state, kImei);
  ASSERT_EQ(state->addedCount(), 1);
  loadStore(Json{{"can_manage_inventory", false}});

  addWith(*state, kImei2);
  EXPECT_EQ(state->errorKey(), "handsetsNoRight");
  EXPECT_EQ(count("product_units"), 1);

  test::run(state->removeHandset(state->added().front().toMap()["unitId"].toString().toStdString()));
  EXPECT_EQ(state->errorKey(), "handsetsNoRight");
  EXPECT_EQ(state->addedCount(), 1);
  EXPECT_EQ(count("product_units", "status = 'in_stock'"), 1);
}

TEST_F(AddHandsetsTest, AHandsetIsTakenInWithWhatDiffersAndTheRestCopied) {
  // The source "traded_in" opens the sheet with cond_screen, cond_back and battery_health chosen.
  // The three toggles add color, photos and the price behind them, and "__varies" is expected in
  // that same order.
  productValues("qiro.builtin.phones",
                Json{{"source", "traded_in"}, {"color", "Black"}, {"storage", "128"}, {"cond_screen", "perfect"}});
  auto state = open();
  state->toggleKey("color");   // a text field left as the product has it
  state->toggleKey("photos");
  state->toggleKey("__price");
  CategoryIntakeController& values = *state->controller();
  values.setValue("cond_screen", "scratched");
  values.setValue("battery_health", "95");
  // An emptied text does not blank the unit's value: it falls back to the product's "Black".
  // cond_back is chosen but never given a value.
  values.setText("color", "");
  values.setValue("photos", Json{{"front", "/tmp/front.jpg"}});
  state->setPriceText("140 000");
  // The unit is stored under this id, and a successful add replaces it with a new one, so it has
  // to be read before the add.
  const std::string pending = state->pendingUnitId().toStdString();
  QSignalSpy focus(state.get(), &AddHandsetsState::imeiFocusRequested);

  addWith(*state, kBadCheckDigit);  // a wrong check digit is accepted

  ASSERT_EQ(state->errorKey(), "");
  ASSERT_EQ(state->addedCount(), 1);
  const std::optional<ProductUnit> unit = test::await(units.byId(pending));
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->imei, kBadCheckDigit.toStdString());
  EXPECT_EQ(unit->sellingPrice, 140'000);
  EXPECT_EQ(unit->costPrice, 90'000);
  // The way of acquiring is not taken from the product's source: the product says "traded_in" and
  // the unit is still new stock.
  EXPECT_EQ(unit->acquiredFrom, UnitAcquisition::NewStock);
  EXPECT_EQ(unit->attributes["color"], "Black");
  EXPECT_EQ(unit->attributes["storage"], "128");
  EXPECT_EQ(unit->attributes["cond_screen"], "scratched");
  EXPECT_EQ(unit->attributes["battery_health"], "95");
  EXPECT_EQ(unit->attributes["imei"], kBadCheckDigit.toStdString());
  EXPECT_EQ(unit->attributes["__varies"],
            Json::array({"cond_screen", "cond_back", "battery_health", "color", "photos", "__price"}));
  // The label joins the chosen values in order, with the option's label in place of its key. The
  // unset cond_back, the photos and the price give no part.
  EXPECT_EQ(unit->variantLabel, "Scratched · 95 · Black");
  EXPECT_EQ(cell("SELECT model FROM device_passports WHERE imei = ?", {kBadCheckDigit.toStdString()}),
            "Samsung Galaxy A14");
  // The intake event names the store.
  EXPECT_EQ(Json::parse(cell("SELECT history_json FROM device_passports WHERE imei = ?",
                             {kBadCheckDigit.toStdString()}))[0]["storeName"],
            "Boutique Akwa");
  EXPECT_EQ(quantity(), 1);
  EXPECT_GE(syncRequests, 1);

  // Ready for the next one: the box empty and focused, a new unit id, the
  // photos cleared, the other values kept.
  EXPECT_EQ(state->imei(), "");
  EXPECT_EQ(focus.count(), 1);
  EXPECT_NE(state->pendingUnitId().toStdString(), pending);
  EXPECT_EQ(values.valueOf("photos"), nullptr);
  EXPECT_EQ(*values.valueOf("cond_screen"), "scratched");
  EXPECT_EQ(*values.valueOf("battery_health"), "95");
  EXPECT_EQ(state->priceText(), "140 000");
}

// The first add leaves an in-stock unit with that IMEI, so the second is refused before anything
// is written. The box is emptied only after an add that succeeds.
TEST_F(AddHandsetsTest, TheSameImeiTwiceIsKnownTheSecondTime) {
  auto state = open();
  addWith(*state, kImei);
  addWith(*state, kImei);
  EXPECT_EQ(state->errorKey(), "handsetsImeiKnown");
  EXPECT_EQ(state->addedCount(), 1);
  EXPECT_EQ(count("product_units"), 1);
  EXPECT_EQ(state->imei(), kImei);  // the input keeps its content
}

TEST_F(AddHandsetsTest, TheSummaryShowsOptionLabelsInTheLanguage) {
  // Set before the sheet opens. The summary then shows the French label for "scratched" and ends
  // with the product's own price of 150000, as none was typed.
  ASSERT_TRUE(locale.setLocale("fr"));
  productValues("qiro.builtin.phones", Json{{"source", "traded_in"}});
  auto state = open();
  state->controller()->setValue("cond_screen", "scratched");
  state->controller()->setValue("battery_health", "95");
  addWith(*state, kImei);
  ASSERT_EQ(state->addedCount(), 1);
  const QVariantMap entry = state->added().front().toMap();
  EXPECT_EQ(entry["imei"], kImei);
  EXPECT_EQ(entry["summary"].toString(), "Rayé · 95 · " + stores.money(150'000));
}

TEST_F(AddHandsetsTest, AFailingIntakeSaysTryAgainAndKeepsTheInputs) {
  AddHandsetsServices failing = services();
  // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
  // exception then comes out of the awaited task, as one from a real intake would, and not out of
  // the plain call.
  failing.intake = [](UnitIntake) -> Task<Result<ProductUnit>> {
    throw std::runtime_error("disk full");
    co_return fail(ErrorKind::Permanent, "unreachable");
  };
  auto state = open(std::move(failing));
  addWith(*state, kImei);
  EXPECT_EQ(state->errorKey(), "handsetsAddFailed");
  EXPECT_FALSE(state->saving());
  EXPECT_EQ(state->imei(), kImei);
  EXPECT_EQ(state->addedCount(), 0);
}

// Each removal must do three things together: write the unit off, lower the product's quantity and
// drop the entry. The movement's id is "writeoff_" plus the unit's id.
TEST_F(AddHandsetsTest, RemoveWritesTheHandsetOffAndOnlyThenDropsIt) {
  auto state = open();
  addWith(*state, kImei);
  addWith(*state, kImei2);
  ASSERT_EQ(state->addedCount(), 2);
  QSignalSpy removed(state.get(), &AddHandsetsState::removed);
  // The list has the newest handset first, so the one added first is at the back.
  const std::string first = state->added().back().toMap()["unitId"].toString().toStdString();

  test::run(state->removeHandset(first));
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(removed.front().front().toString(), kImei);
  EXPECT_EQ(qiro::test::snackText(removed.front().back()), "Removed " + kImei);
  EXPECT_EQ(state->addedCount(), 1);
  EXPECT_EQ(cell("SELECT status FROM product_units WHERE id = ?", {first}), "written_off");
  EXPECT_EQ(cell("SELECT note FROM stock_movements WHERE id = ?", {"writeoff_" + first}), "Removed during intake");
  EXPECT_EQ(quantity(), 1);

  // An upload gave the other handset the server's id: the product's
  // in-stock unit with that IMEI is written off instead.
  const std::string second = state->added().front().toMap()["unitId"].toString().toStdString();
  // The sheet's entry still holds the old id, which no longer matches a row. The removal has to
  // find the unit through its IMEI, and it is 'srv-2' that ends up written off.
  test::await(db().handsets().moveUnitToServerId(second, "srv-2"));
  test::run(state->removeHandset(second));
  EXPECT_EQ(removed.count(), 2);
  EXPECT_EQ(state->addedCount(), 0);
  EXPECT_EQ(cell("SELECT status FROM product_units WHERE id = 'srv-2'"), "written_off");
  EXPECT_EQ(quantity(), 0);
}

TEST_F(AddHandsetsTest, ARemovalThatWritesNothingKeepsTheEntry) {
  auto state = open();
  addWith(*state, kImei);
  const std::string id = state->added().front().toMap()["unitId"].toString().toStdString();
  // With the row gone, neither the id nor the IMEI leads to a unit. Nothing can be written off, so
  // no signal is sent and the entry stays.
  exec("DELETE FROM product_units");
  QSignalSpy removed(state.get(), &AddHandsetsState::removed);
  test::run(state->removeHandset(id));
  EXPECT_EQ(removed.count(), 0);
  EXPECT_EQ(state->addedCount(), 1);
}

TEST_F(AddHandsetsTest, AScannedImeiIsAddedAtOnce) {
  testing::RecordingNavigator nav;
  // Puts the recording navigator in place for the length of this test, so scan() opens its route
  // there and the test can answer it.
  ScopedService<Navigator> scoped(nav);
  auto state = open();
  struct Case {
    const char* name;
    QVariant scanned;
    QString error;
    int added;
  };
  // The added count stays at 1 after the first row because the same sheet is used throughout:
  // leaving the scanner adds nothing and shows no error, and a bad scan shows one and adds
  // nothing.
  const std::vector<Case> cases{
      {"a valid IMEI", kImei, "", 1},
      {"left by hand", QVariant(), "", 1},
      {"not an IMEI", QString("12345"), "handsetsImeiInvalid", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state->scan();
    // The scan must have reached its route before popWith can hand back a result.
    ASSERT_TRUE(test::spinUntil([&] { return nav.lastLocation() == "/scan-imei"; }));
    nav.popWith(c.scanned);
    test::drainEvents();
    EXPECT_EQ(state->errorKey(), c.error);
    EXPECT_EQ(state->addedCount(), c.added);
  }
}

TEST_F(AddHandsetsTest, ASheetClosedDuringAnAddTouchesNothingAfterwards) {
  AddHandsetsServices slow = services();
  // Shared between the test and the service, so it is still there to be set once the state and its
  // services are destroyed.
  auto gate = std::make_shared<Completion<bool>>();
  slow.imeiKnown = [gate](std::string) -> Task<bool> { co_return co_await *gate; };
  auto state = open(std::move(slow));
  state->setImei(kImei);
  // Returns while the add waits at the gate, which is why saving() is already true on the next
  // line.
  state->add();
  EXPECT_TRUE(state->saving());
  state.reset();
  // false means the IMEI is not known, the answer that would let the add go on to the intake. With
  // the state gone, no unit may be written all the same.
  gate->set(false);
  test::drainEvents();
  EXPECT_EQ(count("product_units"), 0);
}

}  // namespace
}  // namespace qiro::inventory
