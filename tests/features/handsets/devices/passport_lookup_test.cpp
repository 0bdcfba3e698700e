// The passport lookup over a real database: which searches a query runs and
// in which order the passports found are listed.
#include <gtest/gtest.h>

#include "core/design/haptics.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/presentation/passports/passport_lookup_state.h"

namespace qiro::inventory {
namespace {

// Saves passports through a real repository and searches them through PassportLookupState, the way
// the screen does. A query is set first, then search() starts work that ends later, so a test
// spins the event loop until loading() is false before it reads the results. The expectations fix
// an order of attempts: an IMEI match ends the search, otherwise phone matches are listed before
// sale id matches. The repository, the clock and the haptics recorder belong to the fixture, and
// each test starts with new ones.
const std::string kImeiA = "356938035643809";
const std::string kImeiB = "490154203237518";
const std::string kImeiC = "352099001761481";

class PassportLookupTest : public test::StoreDataTest {
 protected:
  // Saved one second apart, so the later one is the more recently updated.
  void save(const std::string& imei, std::optional<std::string> ownerPhone, std::optional<std::string> saleId) {
    DevicePassport p;
    p.imei = imei;
    p.storeId = "s1";
    p.ownerPhone = std::move(ownerPhone);
    p.saleId = std::move(saleId);
    p.status = PassportStatus::Active;
    fake.advance(std::chrono::seconds(1));
    test::await(passports.save(p));
  }

  // Uses a new state for each query, so nothing found by an earlier search can leak into the next
  // one. It returns the IMEIs in listed order, which lets callers compare order as well as
  // content.
  std::vector<std::string> search(const QString& query) {
    PassportLookupState state(&passports, nullptr);
    state.setQuery(query);
    state.search();
    // This has to be EXPECT rather than ASSERT, because a fatal assertion returns without a value
    // and this function must return one.
    EXPECT_TRUE(test::spinUntil([&] { return !state.loading(); }));
    std::vector<std::string> imeis;
    for (const DevicePassport& p : state.found()) imeis.push_back(p.imei);
    // found() and results() are two views of the same search, so their sizes have to agree.
    EXPECT_EQ(state.results().size(), static_cast<qsizetype>(imeis.size()));
    return imeis;
  }

  DevicePassportRepository passports{db()};
  // Declared before scopedHaptics, which refers to it: members are built in this order and
  // destroyed in reverse, so the recorder outlives the object that uses it.
  design::RecordingHaptics haptics;
  design::ScopedHaptics scopedHaptics{haptics};
};

TEST_F(PassportLookupTest, QueriesFindTheirPassports) {
  save(kImeiA, "237699000000", "S-1");
  // If the phone search still ran after an IMEI match, a query for A would list this passport too.
  // The first case expects A alone.
  save(kImeiB, kImeiA, "S-2");       // an owner phone made of A's digits
  save(kImeiC, "237699000000", "S-2026-01");
  save("352099001761499", "", "x");  // no phone, a one-letter sale id
  // Its phone begins with the twelve digits of A's and C's phone. It is missing from the result
  // for that number, so a phone has to match in full.
  save("352099001761507", "237699000000123", std::nullopt);
  struct Case {
    const char* name;
    QString query;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases{
      {"an IMEI alone, phone and sale id skipped", QString::fromStdString(kImeiA), {kImeiA}},
      {"an IMEI typed with separators", "35 6938-035643809", {kImeiA}},
      {"fifteen digits of no passport: tried as a phone", "237699000000123", {"352099001761507"}},
      {"a phone with plus, blanks and dashes, newest first", "+237 699-000-000", {kImeiC, kImeiA}},
      {"the sale id as typed, trimmed", "  S-2026-01 ", {kImeiC}},
      {"the sale id is not reduced to digits", "S-1", {kImeiA}},
      {"one non-digit: an empty phone and that sale id", "x", {"352099001761499"}},
  };
  for (const Case& c : cases) EXPECT_EQ(search(c.query), c.found) << c.name;
}

// By update time alone the order would be C, B, A. The expected C, A, B shows that phone matches
// form the first group, newest first, and that B follows although it was saved after A. C matches
// in both searches and keeps its first place.
TEST_F(PassportLookupTest, PhoneMatchesComeFirstAndAPassportFoundTwiceIsListedOnce) {
  save(kImeiA, "699", "R-9");
  save(kImeiB, "111", "699");  // found only by sale id
  save(kImeiC, "699", "699");  // found by both
  EXPECT_EQ(search("699"), (std::vector<std::string>{kImeiC, kImeiA, kImeiB}));
}

TEST_F(PassportLookupTest, EachSearchTakesAtMostFiftyPassports) {
  // Eleven fixed digits and four counted ones make fifteen. The two loops use different prefixes,
  // so no passport is in both groups and removing duplicates takes nothing away: 50 by phone and
  // 50 by sale id make 100.
  for (int i = 0; i < 60; ++i) save("35000000000" + std::to_string(1000 + i), "555", std::nullopt);
  for (int i = 0; i < 60; ++i) save("36000000000" + std::to_string(1000 + i), std::nullopt, "555");
  EXPECT_EQ(search("555").size(), 100u);
}

TEST_F(PassportLookupTest, ABlankQueryDoesNothing) {
  PassportLookupState state(&passports, nullptr);
  state.setQuery("   ");
  state.search();
  EXPECT_FALSE(state.searched());
  EXPECT_FALSE(state.showNotFound());
  // The recorder stays empty, so a blank query has to return before the light tap that a real
  // search gives.
  EXPECT_TRUE(haptics.events.empty());
}

TEST_F(PassportLookupTest, NothingFoundShowsThePanelOnceSearched) {
  PassportLookupState state(&passports, nullptr);
  // Having no results is not enough for the panel: a search must have ended first, or the screen
  // would open on "not found".
  EXPECT_FALSE(state.showNotFound());
  state.setQuery("nobody");
  state.search();
  ASSERT_TRUE(test::spinUntil([&] { return !state.loading(); }));
  EXPECT_TRUE(state.searched());
  EXPECT_TRUE(state.showNotFound());
  EXPECT_EQ(haptics.events, std::vector<design::HapticKind>{design::HapticKind::light});
}

// Run under the sanitizers, this shows that a search still running when the
// screen goes touches nothing of it.
TEST_F(PassportLookupTest, ASearchEndingAfterTheScreenClosedChangesNothing) {
  save(kImeiA, "699", std::nullopt);
  auto state = std::make_unique<PassportLookupState>(&passports, nullptr);
  state->setQuery("699");
  state->search();
  // Destroys the state while its search may still be waiting. Draining the events then lets that
  // search finish with its owner gone.
  state.reset();
  test::drainEvents();
  EXPECT_EQ(search("699"), std::vector<std::string>{kImeiA});
}

TEST_F(PassportLookupTest, AFailingLookupEndsQuietlyWithWhatItFound) {
  PassportLookupState state(nullptr, nullptr);  // no repository: the first look-up fails
  state.setQuery(QString::fromStdString(kImeiA));
  state.search();
  // Loading has to end on the failure path too. If it stayed set, this wait would run out and the
  // screen would show its busy state for good.
  ASSERT_TRUE(test::spinUntil([&] { return !state.loading(); }));
  EXPECT_TRUE(state.results().isEmpty());
  EXPECT_TRUE(state.showNotFound());
}

}  // namespace
}  // namespace qiro::inventory
