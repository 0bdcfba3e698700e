// The trade-in screen's state over a real database: the right, the
// no-category state, the valuation and margin, the IMEI's refusals, the
// passport that holds only for its IMEI, and the take-in with its refusals.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/l10n/snack_text.h"
#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/handsets/advice/advice_fixture.h"
#include "features/handsets/presentation/swaps/trade_in_state.h"

namespace qiro::test {
namespace {

using inventory::TradeInProduct;
using inventory::TradeInServices;
using inventory::TradeInState;

// Fifteen digits whose last one is the correct Luhn check digit. The table below changes that
// digit from 8 to 9 to get a wrong one, and drops it to get fourteen digits.
const std::string kImei = "490154203237518";

// Drives the state through its service functions. Passports, units and stores go to the fixture's
// database, while the template and the two products are fixed here. What the state sends outwards
// lands in the fields at the bottom, so a test acts, drains the events and then compares those
// fields and the tables.
class TradeInStateTest : public AdviceTest {
 protected:
  TradeInServices services() {
    TradeInServices s;
    s.stores = &stores;
    s.phonesTemplate = [](std::string) -> Task<std::optional<CategoryTemplate>> {
      co_return builtInCategoryById("qiro.builtin.phones");
    };
    s.products = [](std::string) -> Task<std::vector<TradeInProduct>> {
      co_return std::vector<TradeInProduct>{{"p1", "Samsung Galaxy A14"}, {"p2", "Tecno Spark 10"}};
    };
    s.passportFor = [this](std::string imei) { return passports.byImei(std::move(imei)); };
    // The failure is looked up when the intake runs, not when the services are built, so a test
    // can set it at any time before the take-in. The throw comes before the real intake, which
    // means nothing has been written by then.
    s.intake = [this](UnitIntake in) -> Task<Result<ProductUnit>> {
      if (intakeFailure) throw std::runtime_error(*intakeFailure);
      co_return co_await units.intake(std::move(in));
    };
    s.close = [this] { ++closed; };
    s.log = [this](std::string_view line) { logged.emplace_back(line); };
    return s;
  }

  // The snack handler is connected before the events are drained, so a message raised while the
  // queued loading runs is recorded too. The handler keeps a pointer to the fixture, so the state
  // must not outlive the test body.
  std::unique_ptr<TradeInState> open() {
    auto state = std::make_unique<TradeInState>(services(), nullptr);
    QObject::connect(state.get(), &TradeInState::snack,
                     [this](const qiro::l10n::SnackText& m, bool error) {
                       snacks.push_back((error ? "red: " : "green: ") + m.in(qiro::Language::english));
                     });
    drainEvents();
    return state;
  }

  // The passport belongs to store 's9' and has no model, so a model found on it later must come
  // from the take-in.
  void passportRow(const std::string& imei, const std::string& status, const std::string& origin = "in_network") {
    exec("INSERT INTO device_passports (imei, store_id, status, origin, created_at, updated_at) VALUES (?, 's9', ?, "
         "?, 1, 1)",
         SqlArgs{imei, status, origin});
  }

  // When set, the next intake throws with this text. Empty means the real intake runs.
  std::optional<std::string> intakeFailure;
  // Each message in English, with "red: " in front of an error and "green: " in front of a
  // success.
  std::vector<QString> snacks;
  std::vector<std::string> logged;
  int closed = 0;
};

// With no current store the form is allowed but has no template, which is the no-category state.
// The right to swap alone does not open the trade-in, and a state without the right offers no
// products.
TEST_F(TradeInStateTest, TheRightAndTheStoreDecideWhatShows) {
  {
    auto s = open();  // no current store
    EXPECT_TRUE(s->allowed());
    EXPECT_FALSE(s->loading());
    EXPECT_FALSE(s->hasTemplate());
  }
  loadStore(Json::parse(R"({"can_swap":true})"));
  {
    auto s = open();
    EXPECT_FALSE(s->allowed());
    EXPECT_TRUE(s->products().isEmpty());
  }
  loadStore(Json::parse(R"({"can_trade_in":true})"));
  auto s = open();
  EXPECT_TRUE(s->allowed());
  EXPECT_TRUE(s->hasTemplate());
  EXPECT_EQ(s->products().size(), 2);
  EXPECT_FALSE(s->conditionFields().isEmpty());
}

// The right is followed while the screen is open: allowed() has changed by the time loadStore
// returns, with no reopening. A take-in asked for on the locked screen neither writes a unit nor
// closes it.
TEST_F(TradeInStateTest, AStoreWithoutTheRightLocksTheOpenScreen) {
  auto s = open();  // no current store yet
  ASSERT_TRUE(s->allowed());
  loadStore(Json::parse(R"({"can_trade_in":true})"));
  EXPECT_TRUE(s->allowed());
  loadStore(Json::parse(R"({"can_swap":true})"));
  EXPECT_FALSE(s->allowed());
  s->takeIn();
  drainEvents();
  EXPECT_EQ(count("product_units"), 0);
  EXPECT_EQ(closed, 0);
}

// The valuation needs only a resale price above 0. The commit needs a picked product as well, and
// an IMEI that is either empty or 15 digits long: 14 digits stop it, a wrong check digit does not.
TEST_F(TradeInStateTest, TheValuationMarginAndCommitFollowTheInputs) {
  loadStore();
  auto s = open();
  struct Case {
    const char* name;
    QString resale;
    bool pick;
    QString imei;
    bool valuation;
    bool commit;
  };
  const Case cases[] = {
      {"no resale price", "", true, "", false, false},
      {"a resale price of 0", "0", true, "", false, false},
      {"letters only", "abc", true, "", false, false},
      {"no product picked", "100000", false, "", true, false},
      {"all there", "100000", true, "", true, true},
      {"an IMEI of 14 digits", "100000", true, "49015420323751", true, false},
      {"a wrong check digit only warns", "100000", true, "490154203237519", true, true},
  };
  // A fresh state for each row, so that no price, product or IMEI carries over from the row
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = open();
    t->setResale(c.resale);
    if (c.pick) t->pickProduct(1);
    t->setImei(c.imei);
    EXPECT_EQ(t->hasValuation(), c.valuation);
    EXPECT_EQ(t->canCommit(), c.commit);
  }
  s->setImei("49015420323751");
  EXPECT_EQ(s->imeiProblem(), "An IMEI is 15 digits.");

  // A margin of 0 is shown as a loss.
  s->setResale("100000");
  ASSERT_TRUE(s->hasValuation());
  // What the shop pays. The margin is the resale price less this amount, and the text is that same
  // figure in the store's money format.
  const std::int64_t pays = s->valuation()->amount;
  EXPECT_EQ(s->margin(), 100'000 - pays);
  EXPECT_TRUE(s->marginPositive());
  EXPECT_EQ(s->marginText(), stores.money(100'000 - pays));
}

TEST_F(TradeInStateTest, ACheckedBlockedPhoneCutsTheFormUntilTheImeiChanges) {
  loadStore();
  passportRow(kImei, "blocked");
  auto s = open();
  s->setResale("100000");
  s->pickProduct(0);
  s->setImei(QString::fromStdString(kImei));
  s->checkDevice();
  drainEvents();
  EXPECT_TRUE(s->checkFinished());
  EXPECT_TRUE(s->blocked());
  EXPECT_FALSE(s->canCommit());
  // The verdict belongs to the IMEI it was made for, so another number drops it. The price and the
  // product stay, which is why the commit is possible again at once.
  s->setImei("357805023984942");
  EXPECT_FALSE(s->checkFinished());
  EXPECT_FALSE(s->blocked());
  EXPECT_TRUE(s->canCommit());
}

TEST_F(TradeInStateTest, OnlyAKnownPhonesCardNamesItsModel) {
  loadStore();
  struct Case {
    const char* status;
    QString verdict;
    QString model;
  };
  // Both rows store the model "iPhone 11", so the empty model of the blocked one is the state
  // holding it back, not a missing value.
  const Case cases[] = {{"active", "known", "iPhone 11"}, {"blocked", "blocked", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    exec("DELETE FROM device_passports");
    exec("INSERT INTO device_passports (imei, store_id, status, model, created_at, updated_at) "
         "VALUES (?, 's9', ?, 'iPhone 11', 1, 1)",
         SqlArgs{kImei, std::string(c.status)});
    auto s = open();
    s->setImei(QString::fromStdString(kImei));
    s->checkDevice();
    drainEvents();
    EXPECT_EQ(s->verdict(), c.verdict);
    EXPECT_EQ(s->verdictModel(), c.model);
  }
}

TEST_F(TradeInStateTest, TakingInWritesAUnitCostingWhatTheShopPays) {
  loadStore();
  passportRow(kImei, "active");
  auto s = open();
  s->setImei(QString::fromStdString(kImei));
  s->setModel(" Galaxy S9 ");
  s->setResale("100000");
  s->pickProduct(0);
  s->setReceipt("  ");
  // Read before the take-in, because the amount shown to the user is the one that must end up in
  // cost_price.
  const std::int64_t pays = s->valuation()->amount;
  s->takeIn();  // no check made: the commit reads the passport itself
  drainEvents();
  EXPECT_EQ(snacks, std::vector<QString>{"green: Phone added to stock"});
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(cell("SELECT product_id || ' ' || imei || ' ' || acquired_from || ' ' || cost_price || ' ' || "
                 "selling_price FROM product_units"),
            "p1 " + kImei + " traded_in " + std::to_string(pays) + " 100000");
  // The take-in moves the passport from active to in_stock, keeps its origin and stores the model
  // without the spaces around it.
  EXPECT_EQ(cell("SELECT status || ' ' || origin || ' ' || model FROM device_passports"), "in_stock in_network Galaxy S9");
}

// A blocked passport found during the commit gives no snack: it shows as a finished check with the
// red verdict, although checkDevice was never called. The other two refusals give a red snack and
// leave the check unfinished.
TEST_F(TradeInStateTest, RefusalsAndFailuresWriteNothing) {
  struct Case {
    const char* name;
    std::function<void()> before;
    std::optional<std::string> failure;
    std::vector<QString> snacks;
    bool blocked;
  };
  const Case cases[] = {
      {"a blocked phone the check never saw", [this] { passportRow(kImei, "blocked"); }, std::nullopt, {}, true},
      {"an IMEI already in stock",
       [this] { unitRow("held", 5, 90'000, 60'000, {{"imei", kImei}}); }, std::nullopt,
       {"red: That IMEI is already in your stock."}, false},
      {"a failing database", [] {}, "disk I/O error", {"red: Could not take the phone in. Nothing was recorded."},
       false},
  };
  loadStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM product_units");
    exec("DELETE FROM device_passports");
    snacks.clear();
    c.before();
    intakeFailure = c.failure;
    // Counted after the row's own setup, since the "already in stock" case starts with one unit.
    // The comparison is therefore with 1 there and with 0 in the others.
    const std::int64_t unitsBefore = count("product_units");
    auto s = open();
    s->setImei(QString::fromStdString(kImei));
    s->setResale("100000");
    s->pickProduct(0);
    s->takeIn();
    drainEvents();
    EXPECT_EQ(snacks, c.snacks);
    EXPECT_EQ(count("product_units"), unitsBefore);
    EXPECT_EQ(s->blocked(), c.blocked);
    EXPECT_EQ(s->checkFinished(), c.blocked);  // the red verdict shows
    EXPECT_FALSE(s->commitRunning());
    EXPECT_EQ(closed, 0);
  }
}

}  // namespace
}  // namespace qiro::test
