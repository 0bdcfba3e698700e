// The server's stock history (cards, no store, a failure keeping the list)
// and the device's stock ledger (newest 100, the balance of all, reason
// labels, the mismatch and its correction).
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/network/completion.h"
#include "features/inventory/presentation/detail/stock_history_states.h"
#include "detail_fixture.h"
#include "support/snack_text.h"

namespace qiro::test {
namespace {

using inventory::LedgerMovement;
using inventory::StockHistoryServices;
using inventory::StockHistoryState;
using inventory::StockLedgerServices;
using inventory::StockLedgerState;

TEST(StockHistoryCard, ReadsChangeNoteAndTime) {
  // A local time written without an offset, so the expected 14:05 does not depend on the time zone
  // of the machine.
  const QString at = QDateTime(QDate(2026, 3, 4), QTime(14, 5)).toString(Qt::ISODate);
  struct Case {
    const char* name;
    Json entry;
    bool positive;
    const char* change;
    const char* note;
    QString time;
  };
  // Fractions are cut toward zero, so 2.7 shows +2 and -2.7 shows -2. Zero counts as positive and
  // shows +0, unlike in the ledger below. A missing or empty note falls back to the default text,
  // and a missing or unreadable time to two dashes.
  const Case cases[] = {
      {"zero", Json{{"changeAmount", 0}, {"note", "Count"}}, true, "+0", "Count", "--"},
      {"a fraction is cut", Json{{"changeAmount", 2.7}}, true, "+2", "Stock update", "--"},
      {"a negative fraction is cut", Json{{"changeAmount", -2.7}}, false, "-2", "Stock update", "--"},
      {"negative", Json{{"changeAmount", -3}, {"note", ""}}, false, "-3", "Stock update", "--"},
      {"absent", Json::object(), true, "+0", "Stock update", "--"},
      {"unreadable time", Json{{"changeAmount", 1}, {"createdAt", "yesterday"}}, true, "+1", "Stock update", "--"},
      {"a time", Json{{"changeAmount", 5}, {"createdAt", at.toStdString()}}, true, "+5", "Stock update",
       "Mar 4, 2026 14:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto card = inventory::stockHistoryCard(c.entry, Language::english);
    EXPECT_EQ(card.positive, c.positive);
    EXPECT_EQ(card.changeText, c.change);
    EXPECT_EQ(card.noteText, c.note);
    EXPECT_EQ(card.timeText, c.time);
  }
  // The entry has no note, so this covers the translated fallback together with the French date
  // order.
  const auto french = inventory::stockHistoryCard(Json{{"createdAt", at.toStdString()}}, Language::french);
  EXPECT_EQ(french.noteText, QString::fromUtf8("Mise à jour du stock"));
  EXPECT_EQ(french.timeText, QString::fromUtf8("4 mars 2026 14:05"));
}

// Replaces the server with scripted answers. Each history call is logged in asked and receives the
// answer at the same position, so a test fills answers before it opens the state.
class StockHistoryTest : public DetailTest {
 protected:
  StockHistoryServices historyServices() {
    return {.locale = nullptr,
            .savedStoreId = [this]() -> Task<std::optional<std::string>> { co_return std::optional<std::string>(savedStore); },
            .history = [this](std::string storeId, std::string productId) -> Task<Either<std::vector<Json>>> {
              asked.push_back(storeId + "/" + productId);
              // The call was logged just above, so the index is size - 1. at() throws if the state
              // asks more often than the test scripted.
              co_return answers.at(asked.size() - 1);
            }};
  }
  std::vector<std::string> asked;
  std::vector<Either<std::vector<Json>>> answers;
};

// Setting the product id is enough to start the first load; the explicit load() afterwards takes
// the second answer, the failure.
TEST_F(StockHistoryTest, LoadsOnOpeningAndAFailureKeepsTheList) {
  answers = {std::vector<Json>{Json{{"changeAmount", 3}}, Json{{"changeAmount", -1}}},
             left("Unable to connect. Check your internet connection.")};
  StockHistoryState state(historyServices(), nullptr);
  QSignalSpy messages(&state, &StockHistoryState::message);
  state.setProductId("p1");
  // The flag is up as soon as the id is set, before the event loop has run.
  EXPECT_TRUE(state.loading());
  drainEvents();
  EXPECT_FALSE(state.loading());
  ASSERT_EQ(state.count(), 2U);
  run(state.load());
  EXPECT_EQ(asked, (std::vector<std::string>{"s1/p1", "s1/p1"}));
  // The two entries of the first answer are still there after the failed reload.
  EXPECT_EQ(state.count(), 2U);
  // One message for two loads, so the successful one was silent.
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]).toStdString(), "Unable to connect. Check your internet connection.");
  EXPECT_EQ(messages[0][1], "error");
}

TEST_F(StockHistoryTest, WithoutAStoreNothingIsAsked) {
  // A store that was never saved and one saved as an empty string must behave alike: a message, no
  // request and no loading flag left standing.
  for (const std::optional<std::string>& store : {std::optional<std::string>(), std::optional<std::string>("")}) {
    savedStore = store;
    StockHistoryState state(historyServices(), nullptr);
    QSignalSpy messages(&state, &StockHistoryState::message);
    state.setProductId("p1");
    drainEvents();
    EXPECT_FALSE(state.loading());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(qiro::test::snackText(messages[0][0]), "No store selected");
  }
  EXPECT_TRUE(asked.empty());
}

// The store lookup is held open while the state is destroyed. When it finally answers, the load
// must stop there, without touching the dead object or going on to ask for the history.
TEST_F(StockHistoryTest, AnAnswerAfterTheScreenClosedIsDropped) {
  answers = {std::vector<Json>{Json{{"changeAmount", 3}}}};
  Completion<std::optional<std::string>> store;
  auto services = historyServices();
  services.savedStoreId = [store]() -> Task<std::optional<std::string>> { co_return co_await store; };
  auto state = std::make_unique<StockHistoryState>(std::move(services), nullptr);
  state->setProductId("p1");
  // Lets the load reach its wait on the store before the state goes away.
  drainEvents();
  state.reset();
  store.set(std::string("s1"));
  drainEvents();
  EXPECT_TRUE(asked.empty());
}

// Works on real rows in the fixture's database. The state finds its services through the registry,
// so the database has to be registered before openLedger is called.
class StockLedgerTest : public DetailTest {
 protected:
  std::unique_ptr<StockLedgerState> openLedger(const QString& productId, const QString& storeId) {
    auto state = std::make_unique<StockLedgerState>(StockLedgerServices::fromRegistry(), nullptr);
    state->setProductId(productId);
    state->setStoreId(storeId);
    state->setProductName("Rice 5kg");
    // Setting the ids only schedules the load; the rows are there once the events have been
    // handled.
    drainEvents();
    return state;
  }
  // Inserts straight into the table, past the repositories, so the product's own quantity does not
  // follow. Tests use that gap to create a mismatch.
  void movement(const std::string& id, std::int64_t delta, std::int64_t at, const char* reason = "sale",
                SqlValue note = nullptr) {
    exec("INSERT INTO stock_movements (id, store_id, product_id, delta, reason, note, created_at, sync_status) "
         "VALUES (?, 's1', 'p1', ?, ?, ?, ?, 'synced')",
         SqlArgs{id, static_cast<long long>(delta), reason, note, static_cast<long long>(at)});
  }
  // Registers the fixture's database for as long as the test object lives.
  ScopedService<AppDatabase> scopedDb{db()};
};

// The list is capped but the balance is not: 10 + 149 × 1 = 159 over 150 rows, of which 100 are
// listed.
TEST_F(StockLedgerTest, ListsTheNewestHundredAndSumsThemAll) {
  // The oldest row, so it falls outside the newest hundred. A balance summed from the listed rows
  // would be 100, not 159.
  movement("opening", 10, kNow);
  for (int i = 1; i < 150; ++i) movement("n" + std::to_string(i), 1, kNow + i);
  const auto state = openLedger("p1", "s1");
  EXPECT_FALSE(state->loading());
  EXPECT_EQ(state->movementCount(), 100U);
  EXPECT_EQ(state->balance(), 159);
  EXPECT_EQ(state->countText(), "In stock now: 10");
  EXPECT_TRUE(state->mismatch());
  EXPECT_EQ(state->mismatchText(), "The shelf count says 10, the movements add up to 159. This usually means stock "
                                   "moved before movements were recorded.");
  // Newest first: the front row is n149 with its +1, not the opening 10.
  EXPECT_EQ(state->movements().front().toMap()["deltaText"], "+1");
}

TEST_F(StockLedgerTest, RowsShowLabelTimeNoteAndSignedDelta) {
  const std::int64_t at = QDateTime(QDate(2026, 3, 4), QTime(9, 7)).toMSecsSinceEpoch();
  // The rows lie one millisecond apart, which fixes their order as a, b, c without changing the
  // displayed minute.
  movement("a", 0, at + 3, "price_fix", "  checked  ");
  movement("b", -2, at + 2, "sale");
  movement("c", 5, at + 1, "restock", "   ");
  // Equal to the sum 0 - 2 + 5 = 3, so no mismatch may be reported at the end.
  exec("UPDATE local_products SET quantity = 3");
  const auto state = openLedger("p1", "s1");
  const QVariantList rows = state->movements();
  ASSERT_EQ(rows.size(), 3);
  struct Row {
    const char* label;
    const char* note;
    const char* delta;
    bool positive;
  };
  // A note is trimmed, and one made only of spaces becomes empty. A delta of 0 has no sign and is
  // not positive.
  const Row expected[] = {{"price fix", "checked", "0", false}, {"Sold", "", "-2", false},
                          {"Restocked", "", "+5", true}};
  for (int i = 0; i < 3; ++i) {
    const QVariantMap row = rows[i].toMap();
    EXPECT_EQ(row["label"], expected[i].label);
    EXPECT_EQ(row["note"], expected[i].note);
    EXPECT_EQ(row["deltaText"], expected[i].delta);
    EXPECT_EQ(row["positive"], expected[i].positive);
  }
  EXPECT_EQ(rows[0].toMap()["timeText"], "04 Mar 2026, 09:07");
  // A reason without a glyph of its own shares the one for corrections.
  EXPECT_EQ(rows[0].toMap()["glyph"], StockLedgerState::reasonGlyph("reconcile"));
  EXPECT_NE(rows[2].toMap()["glyph"], rows[0].toMap()["glyph"]);
  EXPECT_FALSE(state->mismatch());
}

TEST(StockLedgerReasons, LabelsInBothLanguages) {
  struct Case {
    const char* reason;
    const char* english;
    const char* french;
  };
  // The last case is a reason the table does not know: its underscores become spaces and the
  // result is the same in both languages.
  const Case cases[] = {
      {"sale", "Sold", "Vendu"},
      {"refund", "Refunded, returned to stock", "Remboursé, remis en stock"},
      {"intake", "Taken in", "Entré en stock"},
      {"swap_out", "Swapped out", "Échangé"},
      {"write_off", "Removed from stock", "Retiré du stock"},
      {"restock", "Restocked", "Réapprovisionné"},
      {"opening", "Opening balance", "Solde d'ouverture"},
      {"reconcile", "Corrected", "Corrigé"},
      {"count_fix_2", "count fix 2", "count fix 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StockLedgerState::reasonLabel(c.reason, Language::english), QString::fromUtf8(c.english));
    EXPECT_EQ(StockLedgerState::reasonLabel(c.reason, Language::french), QString::fromUtf8(c.french));
  }
}

// The balance is 2 - 5 = -3. The question shows that raw number, but the count written to the row
// stops at 0.
TEST_F(StockLedgerTest, CorrectingSetsTheCountToTheBalanceNeverBelowZero) {
  movement("a", 2, kNow);
  movement("b", -5, kNow + 1);
  exec("UPDATE local_products SET quantity = 0");
  const auto state = openLedger("p1", "s1");
  EXPECT_TRUE(state->mismatch());
  EXPECT_EQ(state->correctQuestion(),
            "This changes the count from 0 to -3 to match the recorded movements. Check the shelf first.");
  QSignalSpy messages(state.get(), &StockLedgerState::message);
  run(state->correctAsync());
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Count corrected");
  EXPECT_EQ(cell("SELECT quantity FROM local_products"), "0");
  EXPECT_TRUE(state->mismatch());  // 0 still differs from -3
  // A correction changes only the device's count. It queues no upload and adds no movement, so the
  // balance it was compared with stays as it was.
  EXPECT_EQ(count("sync_queue"), 0);
  EXPECT_EQ(count("stock_movements"), 2);

  exec("UPDATE local_products SET quantity = 9");
  // Brings the balance to 2 - 5 + 6 = 3, a value the count can reach, so this time the mismatch
  // goes away.
  movement("c", 6, kNow + 2);
  // The rows changed behind the state's back, so it has to read them again before correcting.
  run(state->load());
  run(state->correctAsync());
  EXPECT_EQ(cell("SELECT quantity FROM local_products"), "3");
  EXPECT_FALSE(state->mismatch());
}

// In both cases the correction has no row it may write to. p1 has a balance of 4 against a count
// of 1, so a correction that ignored the missing store would show up as 4.
TEST_F(StockLedgerTest, AMissingRowOrStoreChangesNothing) {
  movement("a", 4, kNow);
  exec("UPDATE local_products SET quantity = 1");
  struct Case {
    const char* name;
    const char* product;
    const char* store;
    const char* count;
  };
  // An unknown product reads as 0 in stock. Without a store the count is still read, but the
  // correction leaves it alone.
  const Case cases[] = {{"row missing on the device", "p9", "s1", "In stock now: 0"},
                        {"no store in the route", "p1", "", "In stock now: 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto state = openLedger(c.product, c.store);
    EXPECT_EQ(state->countText(), c.count);
    run(state->correctAsync());
    EXPECT_EQ(cell("SELECT quantity FROM local_products WHERE id = 'p1'"), "1");
  }
}

}  // namespace
}  // namespace qiro::test
