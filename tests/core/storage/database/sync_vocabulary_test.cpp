// The sync vocabulary: each word's stored text, its way back, and the queue
// ids built from it.
#include <gtest/gtest.h>

#include "core/storage/database/sql_text.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"

namespace qiro::test {
namespace {

using namespace sync;

// Checks the words that valuesOf lists for E, so a word must be in that list to be covered here.
template <class E>
void expectRoundTrips() {
  for (const E value : valuesOf(E{})) {
    // fromText gives an optional, so a text it does not know compares unequal and fails here
    // instead of being dereferenced.
    EXPECT_EQ(fromText<E>(toText(value)), value) << toText(value);
    // The SQL form is the stored text in single quotes, such as 'pending', ready to stand as a
    // literal in a statement.
    EXPECT_EQ(sql(value), "'" + std::string(toText(value)) + "'");
  }
  EXPECT_EQ(fromText<E>("Pending"), std::nullopt);  // case matters
  // Empty text is no word either, and must not fall back to a default one.
  EXPECT_EQ(fromText<E>(""), std::nullopt);
}

TEST(SyncVocabularyTest, EveryWordReadsBackFromItsStoredText) {
  expectRoundTrips<QueueStatus>();
  expectRoundTrips<RowSyncStatus>();
  expectRoundTrips<EntityType>();
  expectRoundTrips<Operation>();
  // A round trip would still pass if a word were respelled in both directions, so these lines pin
  // the spelling that rows already hold.
  EXPECT_EQ(toText(QueueStatus::InProgress), "in_progress");
  EXPECT_EQ(toText(RowSyncStatus::PendingCreate), "pending_create");
  EXPECT_EQ(toText(EntityType::StockMovement), "stock_movement");
}

TEST(SyncVocabularyTest, QueueIdsFollowTheirSchemes) {
  EXPECT_EQ(entityQueueId(EntityType::ProductUnit, "u1"), "product_unit_u1");
  // The id is appended unchanged, underscores included, so a queue id cannot be split back into
  // its parts at the underscores alone.
  EXPECT_EQ(entityQueueId(EntityType::StockMovement, "sale_s1_p1"), "stock_movement_sale_s1_p1");
  EXPECT_EQ(recordQueueId("s1"), "sync_s1");
  // Invoice ids also carry the operation's stored text, so different operations on one invoice get
  // different queue ids.
  EXPECT_EQ(invoiceQueueId(Operation::Settle, "inv-1"), "invoice_settle_inv-1");
}

TEST(SyncVocabularyTest, StatementsAreJoinedAtCompileTime) {
  constexpr auto statement =
      QIRO_SQL("UPDATE ", db::table::kSyncQueue, " SET status = ", sql(QueueStatus::Pending), " WHERE id = ?");
  // A wrong join stops the build here. The vocabulary word is pasted in as a quoted literal, while
  // the id stays a placeholder to be bound at run time.
  static_assert(statement.view() == "UPDATE sync_queue SET status = 'pending' WHERE id = ?");
  EXPECT_EQ(statement.str(), "UPDATE sync_queue SET status = 'pending' WHERE id = ?");
}

}  // namespace
}  // namespace qiro::test
