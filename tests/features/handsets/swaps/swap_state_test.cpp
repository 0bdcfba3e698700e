// The swap screen's state over a real database: the right at entry and
// before the commit, the preselected unit, the IMEI's problems and the
// passport that holds only for the IMEI it was found for, the footer, the
// commit with its attestation, and the refusals and failures.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/bloc/locale_cubit.h"
#include "core/l10n/snack_text.h"
#include "core/network/completion.h"
#include "core/router/recording_navigator.h"
#include "core/storage/database/records/sales_records.h"
#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/categories/presentation/categories/category_intake_controller.h"
#include "features/handsets/advice/advice_fixture.h"
#include "features/handsets/presentation/swaps/handset_check.h"
#include "features/handsets/presentation/swaps/swap_state.h"

namespace qiro::test {
namespace {

using inventory::SwapServices;
using inventory::SwapState;

// Drives SwapState as the screen would, with the database and repositories real and the outer
// actions (scan, print, copy, close, log) replaced by callbacks that record into the fixture. A
// swap moves through three steps: 0 takes the incoming phone and its resale price, 1 picks the
// outgoing unit, 2 settles, and advancing from there commits. Loading, checking and committing end
// later, so a test drains the events before it looks at their effects. The right to swap and the
// passport are looked at again at the commit, whatever the screen showed before.
const std::string kOutImei = "356938035643809";
const std::string kInImei = "490154203237518";
// kInImei with its last digit changed. The Luhn sum over the first fourteen digits is 52, so the
// check digit is 8 and a 9 fails.
const std::string kBadCheckDigit = "490154203237519";

class SwapStateTest : public AdviceTest {
 protected:
  void SetUp() override {
    AdviceTest::SetUp();
    // This unit carries an IMEI and a variant label, which the same-handset refusal and the
    // attestation's device label need. The second unit has neither and another price, so a change
    // of choice shows in the amounts.
    unitRow("out1", 3, 150'000, 90'000, {{"imei", kOutImei}, {"variant_label", "128 GB · Black"}});
    unitRow("out2", 2, 99'000, 70'000);
  }

  // The callbacks capture the fixture, not its values, and read the members when they are called.
  // A test can therefore set scanned or commitFailure after the state has been opened and still
  // have it take effect.
  SwapServices services() {
    SwapServices s;
    s.stores = &stores;
    s.savedStoreId = [this]() -> Task<std::optional<std::string>> { co_return savedStore; };
    s.phonesTemplate = [](std::string) -> Task<std::optional<CategoryTemplate>> {
      co_return builtInCategoryById("qiro.builtin.phones");
    };
    s.availableUnits = [this](std::string id) { return units.availableForStore(std::move(id)); };
    s.passportFor = [this](std::string imei) { return passports.byImei(std::move(imei)); };
    s.commit = [this](SwapCommit c) -> Task<Result<SwapResult>> {
      // Thrown before the repository is reached, so a failed commit leaves the database as it was.
      // The lambda is a coroutine, so the exception travels through the task to whoever awaits it.
      if (commitFailure) throw std::runtime_error(*commitFailure);
      co_return co_await units.commitSwap(std::move(c));
    };
    s.scan = [this]() -> Task<std::optional<std::string>> { co_return scanned; };
    s.printAttestation = [this](Attestation a, std::string code, std::string id) {
      printed.push_back({std::move(a), std::move(code), std::move(id)});
    };
    s.copy = [this](const QString& t) { copied.push_back(t); };
    s.close = [this] { ++closed; };
    s.log = [this](std::string_view line) { logged.emplace_back(line); };
    return s;
  }

  // The signal is connected and the unit preselected before the events are drained, so no notice
  // from loading is missed and the choice is known when the loading goes on. Notices are kept in
  // English with a colour in front, which lets one string show both the text and whether it was an
  // error.
  std::unique_ptr<SwapState> open(QString preselect = {}) {
    auto state = std::make_unique<SwapState>(services(), nullptr);
    QObject::connect(state.get(), &SwapState::snack,
                     [this](const qiro::l10n::SnackText& m, bool error) {
                       snacks.push_back((error ? "red: " : "green: ") + m.in(qiro::Language::english));
                     });
    if (!preselect.isEmpty()) state->setPreselectedUnitId(preselect);
    drainEvents();
    return state;
  }

  // Up to the settle step: resale 180,000, the unit picked.
  void fillIn(SwapState& s, const QString& imei, const QString& unit = "out1") {
    s.setImei(imei);
    s.setResale("180000");
    s.advance();
    s.selectUnit(unit);
    s.advance();
  }

  void passportRow(const std::string& imei, const std::string& status, const std::string& model = "") {
    // Written straight to the table, so a test can have any status without going through the steps
    // that lead to it. The store is s9, while the units are found under s1, so the verdicts also
    // hold for a passport of another store. An empty model is stored as no value.
    exec("INSERT INTO device_passports (imei, store_id, status, model, created_at, updated_at) VALUES (?, 's9', ?, ?, "
         "1, 1)",
         SqlArgs{imei, status, model.empty() ? SqlValue() : SqlValue(model)});
  }

  struct Printed {
    Attestation attestation;
    std::string code;
    std::string swapId;
  };
  std::optional<std::string> savedStore;
  // When set, the commit callback throws this text instead of recording the swap.
  std::optional<std::string> commitFailure;
  std::optional<std::string> scanned;
  std::vector<Printed> printed;
  std::vector<QString> copied;
  std::vector<QString> snacks;
  std::vector<std::string> logged;
  // Counts the requests to close, so a test can tell one closing from none and from two.
  int closed = 0;
};

// can_trade_in is a different right and opens nothing: the state ends its loading with no units.
// In the second half the right is withdrawn while the form is complete, and the commit must
// notice.
TEST_F(SwapStateTest, TheRightToSwapIsReadAtEntryAndBeforeTheCommit) {
  loadStore(Json::parse(R"({"can_trade_in":true})"));
  {
    auto s = open();
    EXPECT_FALSE(s->allowed());
    EXPECT_FALSE(s->loading());
    EXPECT_TRUE(s->units().isEmpty());
  }
  loadStore(Json::parse(R"({"can_swap":true})"));
  auto s = open();
  ASSERT_TRUE(s->allowed());
  fillIn(*s, QString::fromStdString(kInImei));
  // Shows that the form itself is ready, so that the refusal below can only come from the right.
  ASSERT_TRUE(s->canGoOn());
  loadStore(Json::parse(R"({"can_swap":false})"));
  s->advance();
  // The refusal leaves no row behind and does not close the screen, since closing is what a
  // recorded swap does.
  drainEvents();
  EXPECT_FALSE(s->allowed());
  EXPECT_EQ(count("swap_transactions"), 0);
  EXPECT_EQ(closed, 0);
}

TEST_F(SwapStateTest, AStoreThatArrivesAfterTheScreenOpenedBringsItsRight) {
  struct Case {
    const char* name;
    std::optional<Json> employeeSettings;
    bool allowed;
  };
  const Case cases[] = {
      {"an owner's store", std::nullopt, true},
      {"a salesperson allowed to swap", Json::parse(R"({"can_swap":true})"), true},
      {"a salesperson without the right", Json::parse(R"({"can_trade_in":true})"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stores.reset();  // no current store yet
    auto s = open();
    // While no store is known the screen is open to the user. The right is decided once the store
    // arrives.
    ASSERT_TRUE(s->allowed());
    int changes = 0;
    QObject::connect(s.get(), &SwapState::changed, [&] { ++changes; });
    loadStore(c.employeeSettings);
    EXPECT_EQ(s->allowed(), c.allowed);
    // The view is told only when the answer differs from what it already shows: taking the right
    // away signals a change, confirming it does not.
    EXPECT_EQ(changes > 0, !c.allowed);
  }
}

TEST_F(SwapStateTest, TheTextsItGivesFollowTheLanguage) {
  loadStore();
  // Declared before the state that keeps a pointer to it. Locals are destroyed in reverse order,
  // so the state goes first.
  LocaleCubit locale{SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                     .platformLanguage = {}},
                     false};
  SwapServices withLocale = services();
  withLocale.locale = &locale;
  SwapState s(withLocale, nullptr);
  drainEvents();
  s.setImei("49015420323751");
  EXPECT_EQ(s.imeiProblem(), "An IMEI is 15 digits.");
  int changes = 0;
  // Connected after the IMEI was typed, so what is counted comes from the language switch and not
  // from the input.
  QObject::connect(&s, &SwapState::changed, [&] { ++changes; });
  ASSERT_TRUE(locale.setLocale("fr"));
  EXPECT_GT(changes, 0);  // the view reads them again
  EXPECT_TRUE(s.french());
  EXPECT_EQ(s.imeiProblem(), "Un IMEI comporte 15 chiffres.");
  EXPECT_EQ(s.hint(), QString::fromUtf8("Indiquez a combien vous pourriez revendre ce telephone, et l'estimation apparait."));
}

TEST_F(SwapStateTest, LoadsTheStoreAndPreselectsAnAvailableUnit) {
  struct Case {
    const char* name;
    bool storeLoaded;
    std::optional<std::string> saved;
    QString preselect;
    int units;
    QString selected;
    bool form;
  };
  // Without a current store first: a loaded store state stays loaded.
  const Case cases[] = {
      {"no store at all", false, std::nullopt, "out1", 0, "", false},
      {"the saved store id", false, "s1", "", 2, "", true},
      {"the current store, a unit named", true, std::nullopt, "out2", 2, "out2", true},
      {"a unit that is not available", true, std::nullopt, "sold-one", 2, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.storeLoaded) loadStore();
    savedStore = c.saved;
    auto s = open(c.preselect);
    EXPECT_FALSE(s->loading());
    EXPECT_EQ(s->units().size(), c.units);
    EXPECT_EQ(s->selectedUnitId(), c.selected);
    // The intake form comes with the phones template, which is read once a store is known, so it
    // is missing in the case without any store.
    EXPECT_EQ(s->intake() != nullptr, c.form);
    EXPECT_EQ(s->conditionFields().isEmpty(), !c.form);
    // Without the phones template no valuation can open step 0.
    s->setResale("100000");
    EXPECT_EQ(s->canGoOn(), c.form);
  }
}

// Separates a warning from a refusal. A wrong length closes the commit, while a failed check digit
// shows a problem and leaves the commit open. An empty IMEI is accepted without a word. The offer
// to check by hand appears only for an IMEI without a problem.
TEST_F(SwapStateTest, TheImeiInputWarnsAndRefusesAsItShould) {
  loadStore();
  struct Case {
    const char* name;
    QString typed;
    QString kept;
    QString problem;
    bool manualBox;
    bool commitOpen;
  };
  const Case cases[] = {
      {"empty", "", "", "", false, true},
      {"a valid IMEI", QString::fromStdString(kInImei), QString::fromStdString(kInImei), "", true, true},
      {"14 digits", "49015420323751", "49015420323751", "An IMEI is 15 digits.", false, false},
      {"a wrong check digit", QString::fromStdString(kBadCheckDigit), QString::fromStdString(kBadCheckDigit),
       "That IMEI fails its check digit, so a digit is wrong.", false, true},
      {"pasted with blanks and letters", "4901 5420-3237 518 99", QString::fromStdString(kInImei), "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = open();
    fillIn(*s, c.typed);
    EXPECT_EQ(s->imei(), c.kept);
    EXPECT_EQ(s->imeiProblem(), c.problem);
    EXPECT_EQ(s->manualCheckOffered(), c.manualBox);
    // All the inputs reach the settle step, so a bad IMEI is held back at the commit and not
    // earlier.
    ASSERT_EQ(s->step(), 2);
    EXPECT_EQ(s->canGoOn(), c.commitOpen);
    EXPECT_EQ(s->hint(), c.commitOpen ? QString() : QStringLiteral("An IMEI is 15 digits."));
  }
}

// A 7 typed into the middle gives the sixteen digits 4901542037237518. Cutting them to fifteen
// would leave 490154203723751, another number than the one entered, so the whole edit is dropped.
// A paste into an empty or short input has no full number to protect and is cut to its first
// fifteen digits.
TEST_F(SwapStateTest, ADigitTypedIntoAFullImeiIsRefusedWhereAPasteIsCut) {
  loadStore();
  const QString full = QString::fromStdString(kInImei);
  struct Case {
    const char* name;
    QString current;
    QString typed;
    QString kept;
  };
  const Case cases[] = {
      {"a digit typed in the middle of a full IMEI", full, "4901542037237518", full},
      {"a digit typed at the end of a full IMEI", full, full + "7", full},
      {"a space typed into a full IMEI", full, "4901542 03237518", full},
      {"a long paste into an empty input", "", "490154203237518 / 01", full},
      {"a long paste into a short input", "4901", "49015420323751899", full},
      {"the last digit of a short input", "49015420323751", full, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = open();
    s->setImei(c.current);
    int changes = 0;
    // Connected after the first input, so the count covers the second edit alone. It must rise
    // even when the kept digits do not change, as with the space.
    QObject::connect(s.get(), &SwapState::changed, [&] { ++changes; });
    s->setImei(c.typed);
    EXPECT_EQ(s->imei(), c.kept);
    // What the field shows is put back to what was kept.
    EXPECT_GT(changes, 0);
  }
}

// Goes through three handsets in one state: one with a blocked passport, one not checked, and one
// equal to the unit going out. Verdict and blocks have to follow the IMEI now in the field, or the
// first phone's bar would stick to the next.
TEST_F(SwapStateTest, APassportHoldsOnlyForTheImeiItWasFoundFor) {
  loadStore();
  passportRow(kInImei, "blocked", "iPhone 11");
  auto s = open();
  fillIn(*s, QString::fromStdString(kInImei));
  s->checkDevice();
  drainEvents();
  EXPECT_TRUE(s->verdictShown());
  EXPECT_EQ(s->verdict(), "blocked");
  EXPECT_EQ(s->model(), "iPhone 11");  // an empty model takes the passport's
  EXPECT_EQ(s->blocks(), QStringList{"The phone coming in is reported stolen or barred."});
  EXPECT_FALSE(s->canGoOn());

  // Another phone: the blocked passport no longer speaks for it.
  s->setImei("357805023984942");
  EXPECT_FALSE(s->verdictShown());
  EXPECT_TRUE(s->blocks().isEmpty());
  EXPECT_TRUE(s->canGoOn());

  // A typed model stays; the same handset on both sides is refused.
  s->setModel("Galaxy S9");
  // The IMEI of out1, the unit picked in fillIn. It has no passport, so the verdict is "unknown"
  // and the block comes from comparing the two sides.
  s->setImei(QString::fromStdString(kOutImei));
  s->checkDevice();
  drainEvents();
  EXPECT_EQ(s->verdict(), "unknown");
  EXPECT_EQ(s->model(), "Galaxy S9");
  EXPECT_EQ(s->blocks(), QStringList{"That is the same handset on both sides."});
}

TEST_F(SwapStateTest, ScanningChecksAndCopyingGivesTheDigits) {
  loadStore();
  passportRow(kInImei, "active", "iPhone 11");
  auto s = open();
  // Set after the state was opened, which works because the scan callback reads it when called.
  scanned = kInImei;
  // No checkDevice() follows: a scan runs the check by itself, and the verdict below proves it.
  s->scanImei();
  drainEvents();
  EXPECT_EQ(s->imei(), QString::fromStdString(kInImei));
  EXPECT_EQ(s->verdict(), "known");
  s->copyImeiForManualCheck();
  EXPECT_EQ(copied, std::vector<QString>{QString::fromStdString(kInImei)});
  EXPECT_EQ(snacks.back(), "green: IMEI copied");
}

TEST_F(SwapStateTest, TheSettlementFollowsTheQuote) {
  loadStore();
  auto s = open();
  EXPECT_FALSE(s->canGoOn());
  EXPECT_EQ(s->hint(), "Enter what you could resell this phone for, and the valuation appears.");
  // A resale price of zero counts as no price, so there is no valuation and the form cannot go on.
  s->setResale("0");
  EXPECT_FALSE(s->hasValuation());
  s->setResale("180000");
  ASSERT_TRUE(s->hasValuation());
  const std::int64_t offer = s->valuation()->amount;
  s->advance();
  EXPECT_EQ(s->hint(), "Pick the phone you are handing over.");
  s->selectUnit("out1");
  s->advance();
  ASSERT_TRUE(s->hasQuote());
  // The offer is taken from the state instead of being fixed here, so the test holds when the
  // valuation rules change. With an offer of 160'000 the difference would be -10'000: the state
  // shows 10'000 and calls it "refund". A positive difference reads "pays".
  const std::int64_t difference = 150'000 - offer;
  EXPECT_EQ(s->difference(), static_cast<double>(difference < 0 ? -difference : difference));
  EXPECT_EQ(s->settlement(), difference == 0 ? "even" : (difference < 0 ? "refund" : "pays"));
  EXPECT_EQ(s->outgoingText(), "150000 FCFA");
  // The amount as it counts up, frame by frame.
  EXPECT_EQ(s->amountText(46999.5), "47000 FCFA");
  EXPECT_EQ(s->amountText(0.4), "0 FCFA");
  s->back();
  // Going back and choosing the other unit must renew the quote, or the settlement would still
  // show the price of the first.
  s->selectUnit("out2");
  s->advance();
  EXPECT_EQ(s->outgoingText(), "99000 FCFA");
}

TEST_F(SwapStateTest, ACommitRecordsTheSwapPrintsItsAttestationAndCloses) {
  loadStore();
  auto s = open();
  fillIn(*s, QString::fromStdString(kInImei));
  s->setCustomerName(" Awa Ngono ");
  s->setCustomerPhone("237699000000");
  s->setCustomerCni("CNI-123456");
  s->setCheckAnswer("yes");
  s->advance();
  drainEvents();

  EXPECT_EQ(closed, 1);
  EXPECT_EQ(snacks, std::vector<QString>{"green: Swap recorded"});
  // In SQL, joining with a null gives null, so a single missing column would spoil the whole
  // string. It also shows that the name is trimmed and that the card holder's name is filled from
  // the customer's.
  EXPECT_EQ(cell("SELECT imei_check_note || ' | ' || customer_name || ' | ' || customer_cni || ' | ' || "
                 "customer_cni_name FROM swap_transactions"),
            "Checked by the shop on *8044#: no problem reported. | Awa Ngono | CNI-123456 | Awa Ngono");
  ASSERT_EQ(printed.size(), 1u);
  const Attestation& a = printed[0].attestation;
  // The document must name the row that was really stored, so the id is read from the table and
  // not from the state.
  EXPECT_EQ(printed[0].swapId, cell("SELECT id FROM swap_transactions"));
  EXPECT_EQ(printed[0].code, "en");
  EXPECT_EQ(a.reference, attestationReference(printed[0].swapId));
  EXPECT_EQ(a.shop.name, "Boutique Akwa");
  EXPECT_EQ(a.customer.cniNumber, "CNI-123456");
  EXPECT_EQ(a.outgoingDevice.label, "128 GB · Black");
  EXPECT_EQ(a.outgoingDevice.imei, kOutImei);
  EXPECT_EQ(a.incomingDevice.imei, kInImei);
  // The same sentence as in the stored row: the record and the paper must not say different things
  // about the check.
  EXPECT_EQ(a.manualCheckNote, "Checked by the shop on *8044#: no problem reported.");
  EXPECT_EQ(a.currency, "FCFA");
}

TEST_F(SwapStateTest, TheCheckAnswerIsTheNoteStoredAndPrinted) {
  loadStore();
  auto s = open();
  struct Case {
    QString answer;
    std::optional<std::string> note;
  };
  const Case cases[] = {{"yes", "Checked by the shop on *8044#: no problem reported."},
                        {"no", "Checked by the shop on *8044#: a problem was reported."},
                        {"", std::nullopt},
                        {"maybe", std::nullopt}};
  // One state serves all the cases in turn, so each answer replaces the one before. An empty or
  // unknown answer takes the note away instead of leaving the last one.
  for (const Case& c : cases) {
    s->setCheckAnswer(c.answer);
    EXPECT_EQ(s->manualCheckNote(), c.note) << c.answer.toStdString();
  }
}

// Whatever the check never saw still refuses the swap at the commit: the
// passport as it stands then.
TEST_F(SwapStateTest, ARefusalTheCheckNeverSawStopsTheCommit) {
  struct Case {
    std::string passport;
    QStringList blocks;
  };
  const std::vector<Case> cases = {
      {"blocked", {"The phone coming in is reported stolen or barred."}},
      {"resold", {"This device was already swapped or resold."}},
      {"swapped", {"This device was already swapped or resold."}},
  };
  loadStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passport);
    // The same IMEI is used in each case, so the former passport has to go before the next is
    // written.
    exec("DELETE FROM device_passports", {});
    passportRow(kInImei, c.passport);
    const std::int64_t inStock = count("product_units", "status = 'in_stock'");
    // The fixture collects notices for the whole test, and a notice of the previous case would
    // otherwise be counted here.
    snacks.clear();
    auto s = open();
    fillIn(*s, QString::fromStdString(kInImei));  // no check made
    // The form looks ready because the passport was never looked up. The refusal therefore has to
    // come from the commit itself.
    ASSERT_TRUE(s->canGoOn());
    s->advance();
    drainEvents();
    EXPECT_EQ(snacks, std::vector<QString>{"red: This swap cannot go ahead"});
    EXPECT_EQ(count("swap_transactions"), 0);
    // The count was taken before the attempt: the outgoing unit stays in stock and no incoming one
    // is added.
    EXPECT_EQ(count("product_units", "status = 'in_stock'"), inStock);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(printed.empty());
    // The card now says why.
    EXPECT_EQ(s->blocks(), c.blocks);
    EXPECT_FALSE(s->commitRunning());
  }
}

TEST_F(SwapStateTest, AFailedCommitLogsNoIdentityCardNumber) {
  loadStore();
  auto s = open();
  fillIn(*s, QString::fromStdString(kInImei));
  s->setCustomerCni("CNI-998877");
  // The error text repeats the card number, as a database error may. The notice to the user holds
  // none of it, and the log line must lose the number while keeping its prefix.
  commitFailure = "insert failed for CNI-998877 at row 3";
  s->advance();
  drainEvents();
  EXPECT_EQ(snacks, std::vector<QString>{"red: Could not complete the swap. Nothing was charged. Try again."});
  ASSERT_EQ(logged.size(), 1u);
  // Asking rfind to look no further than position 0 is a test for "starts with".
  EXPECT_EQ(logged[0].rfind("commit failed: ", 0), 0u);
  // Looks for the digits alone, so a log line that dropped just the CNI- prefix would fail too.
  EXPECT_EQ(logged[0].find("998877"), std::string::npos) << logged[0];
  EXPECT_FALSE(s->commitRunning());
  EXPECT_TRUE(s->canGoOn());  // the user may try again
  EXPECT_EQ(closed, 0);
}

TEST_F(SwapStateTest, AnUnitSoldMeanwhileIsRefused) {
  loadStore();
  auto s = open();
  fillIn(*s, "");
  // Changes the row behind the state's back: the list on screen still offers the unit, and only
  // the commit can see that it is gone. The IMEI was left empty, so no passport plays a part in
  // the refusal.
  exec("UPDATE product_units SET status = 'sold' WHERE id = 'out1'");
  s->advance();
  drainEvents();
  EXPECT_EQ(snacks, std::vector<QString>{"red: This swap cannot go ahead"});
  EXPECT_EQ(s->step(), 2);
  EXPECT_EQ(count("swap_transactions"), 0);
}

TEST_F(SwapStateTest, AStateClosedDuringTheCheckIsLeftAlone) {
  loadStore();
  Completion<std::optional<DevicePassport>> answer;
  SwapServices slow = services();
  // The lambda holds a copy of the completion, and the copy shares its outcome with the one the
  // test sets later. Until then the check stays suspended.
  slow.passportFor = [answer](std::string) -> Task<std::optional<DevicePassport>> { co_return co_await answer; };
  auto s = std::make_unique<SwapState>(slow, nullptr);
  drainEvents();
  s->setImei(QString::fromStdString(kInImei));
  s->checkDevice();
  drainEvents();
  EXPECT_TRUE(s->checkRunning());
  // The state goes while its check is waiting, and the answer comes afterwards. The resumed check
  // must notice that its owner is gone before it writes a verdict. Reaching the end without a
  // crash is the result.
  s.reset();
  answer.set(std::nullopt);
  drainEvents();
  SUCCEED();
}

// Opened from the sidebar the screen is the only page: after a commit the
// home replaces it rather than leave the recorded form on screen.
TEST(RecordedScreenTest, ClosesWithTrueOrGivesWayToTheHome) {
  using Kind = qiro::testing::RecordingNavigator::Kind;
  struct Case {
    const char* name;
    std::vector<std::string> opened;
    Kind call;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"pushed over the inventory", {"/inventory", "/swap"}, Kind::pop, {"/inventory"}},
      {"the only page", {"/swap"}, Kind::go, {"/dashboard"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qiro::testing::RecordingNavigator nav{c.opened.front()};
    // closeRecordedScreen() takes no argument, so the navigator has to be registered for it to
    // find. The scope takes the registration back after each case.
    ScopedService<Navigator> scoped{nav};
    for (std::size_t i = 1; i < c.opened.size(); ++i) detach(nav.push(c.opened[i]));
    // Opening the pages was recorded as well. Clearing it leaves exactly the one call that the
    // function makes.
    nav.clearCalls();
    inventory::closeRecordedScreen();
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, c.call);
    if (c.call == Kind::pop) {
      // The value true tells the page below that something was recorded. Going to the home has no
      // caller waiting for an answer, so nothing is checked there.
      EXPECT_EQ(nav.calls()[0].value, QVariant(true));
    }
    EXPECT_EQ(nav.stack(), c.after);
  }
}

}  // namespace
}  // namespace qiro::test
