/*
 * Runs the receipt number generator against an in-memory counter store and a clock set by the
 * test, and checks which phone a receipt gets. The generator keeps its last number under a key
 * made of store and day. The fake box suspends while opening and writing, so two calls can overlap
 * there; `next` instead drives one call to its end.
 */
#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QTimer>

#include <map>

#include "core/utils/receipt_id_generator.h"
#include "support/test_support.h"

namespace qiro {
namespace {

// The `receipts` box: opening and writing take a turn of the event loop.
class FakeReceiptBox : public ReceiptCounterStore {
 public:
  std::map<std::string, std::int64_t> values;
  int opens = 0;
  bool opened = false;

  bool isOpen() const override { return opened; }
  Task<> open() override {
    ++opens;
    // `opened` turns true only after the pause, so a second caller arriving meanwhile still finds
    // the box closed.
    co_await pause();
    opened = true;
  }
  std::optional<std::int64_t> counter(const std::string& key) const override {
    const auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
  Task<> setCounter(const std::string& key, std::int64_t value) override {
    // Stored before the pause, so the new value can be read while the write is still under way.
    values[key] = value;
    co_await pause();
  }

 private:
  static Task<> pause() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
  }
};

class ReceiptIdGeneratorTest : public ::testing::Test {
 protected:
  static TimePoint localTime(int y, int mo, int d, int h, int mi, int s) {
    return DateTime::local({y, mo, d, h, mi, s}).toTimePoint();
  }
  // Two seconds before local midnight, so a small step reaches the next day. Member order matters:
  // `scoped_` uses `clock_` and `generator_` uses `box_`, so each is built after what it needs and
  // destroyed before it.
  FakeClock clock_{localTime(2024, 5, 1, 23, 59, 58)};
  ScopedClock scoped_{clock_};
  FakeReceiptBox box_;
  ReceiptIdGenerator generator_{box_};

  std::string next(const std::string& storeId) { return test::run(generator_.generate(storeId)); }
};

TEST_F(ReceiptIdGeneratorTest, CountsPerStoreAndDayAndStartsAgainAfterMidnight) {
  EXPECT_EQ(next("s1"), "QIRO-20240501-0001");
  EXPECT_EQ(next("s1"), "QIRO-20240501-0002");
  EXPECT_EQ(next("s2"), "QIRO-20240501-0001");
  clock_.setNow(localTime(2024, 5, 2, 0, 0, 1));
  EXPECT_EQ(next("s1"), "QIRO-20240502-0001");
  EXPECT_EQ(box_.values.at("receipt_seq_s1_20240501"), 2);  // old keys stay
  EXPECT_EQ(box_.values.at("receipt_seq_s1_20240502"), 1);
  EXPECT_EQ(box_.opens, 1);
}

TEST_F(ReceiptIdGeneratorTest, CountersAboveFourDigitsAreWrittenInFull) {
  box_.values["receipt_seq_s1_20240501"] = 9999;
  // The stored value is the last number given out, so 9999 leads to 10000: four digits are a
  // minimum width, not a limit.
  EXPECT_EQ(next("s1"), "QIRO-20240501-10000");
}

TEST_F(ReceiptIdGeneratorTest, ConcurrentCallsNeverShareANumber) {
  // Both calls start while the box is still closed.
  auto first = generator_.generate("s1");
  auto second = generator_.generate("s1");
  const std::string a = test::run(std::move(first));
  const std::string b = test::run(std::move(second));
  EXPECT_NE(a, b);
  // A count of two shows that neither call overwrote the other's number.
  EXPECT_EQ(box_.values.at("receipt_seq_s1_20240501"), 2);
}

TEST(ReceiptPhoneTest, FirstMatchWins) {
  struct Case {
    const char* name;
    ReceiptPhoneSource source;
    std::optional<std::string> phone;
  };
  // A false flag silences both phones. Otherwise a store owner phone that is not blank wins, and
  // the last field, the user's own phone, counts only for the role "owner".
  const Case cases[] = {
      {"flag off", {false, "+237600000001", "owner", "+237600000002"}, std::nullopt},
      {"store owner phone", {true, " +237600000001 ", "salesperson", std::nullopt}, "+237600000001"},
      {"owner prints own phone", {true, "  ", "owner", " +237600000002"}, "+237600000002"},
      {"salesperson without owner phone", {true, std::nullopt, "salesperson", "+237600000003"}, std::nullopt},
      {"owner without phone", {true, std::nullopt, "owner", "   "}, std::nullopt},
      {"nobody signed in", {true, std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(receiptPhone(c.source), c.phone);
  }
}

}  // namespace
}  // namespace qiro
