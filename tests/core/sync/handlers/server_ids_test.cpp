// The resolvers that turn the local id of a related record into its server
// id, over rows laid in a real database.
#include <gtest/gtest.h>

#include "core/sync/handlers/customer_fixture.h"
#include "core/sync/server_ids.h"

namespace qiro::test {
namespace {

using Resolved = std::optional<std::string>;

// One row describes the state of a single local record and the id its resolver must return for it.
// The customer, credit and unit tests share it; an expected nullopt means that no id may be named
// yet, so whatever refers to the record has to wait.
struct RowCase {
  const char* name;
  std::optional<std::string> syncStatus;  // nullopt: no local row
  std::optional<std::string> remoteId;
  Resolved expected;
};

// The two product resolvers run over the same row, so each case shows where they part. With
// pending_create and srv-9 a reference gets nothing, while the product's own uploads already get
// srv-9. With no local row it is the reverse: a reference keeps p1 and an upload has no id.
TEST(ServerIdsTest, ProductsAreNamedByTheirServerIdOnceTheirCreateWasAnswered) {
  // resolveRemoteProductId (what sales and units name) and productServerId
  // (what updates, restocks and movements are sent under) differ on products
  // the device does not hold and on answered creates not yet moved.
  struct Case {
    const char* name;
    std::optional<std::string> syncStatus;
    std::optional<std::string> remoteId;
    Resolved forReference;
    Resolved forUpload;
  };
  // A blank remote id counts as none, so the status decides: a synced product with two spaces
  // resolves to p1. Only pending_create keeps the local id back; sync_failed and pending_update
  // both fall back to it.
  const Case cases[] = {
      {"no local product: taken as a server id", std::nullopt, std::nullopt, "p1", std::nullopt},
      {"waiting for its create", "pending_create", std::nullopt, std::nullopt, std::nullopt},
      {"create answered, not yet moved", "pending_create", "srv-9", std::nullopt, "srv-9"},
      {"remote id trimmed", "synced", "  srv-9 ", "srv-9", "srv-9"},
      {"blank remote id: its own id", "synced", "  ", "p1", "p1"},
      {"came from the server", "pending_update", std::nullopt, "p1", "p1"},
      {"create given up: its own id", "sync_failed", std::nullopt, "p1", "p1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h(SyncHarness::Start::None);
    // Without a status no row is inserted at all, which is how the "no local product" case is
    // laid; its remoteId is then not used.
    if (c.syncStatus) h.insertProduct("p1", *c.syncStatus, c.remoteId);
    EXPECT_EQ(run(resolveRemoteProductId(h.db(), "p1")), c.forReference);
    EXPECT_EQ(run(productServerId(h.db(), "p1")), c.forUpload);
  }
}

// For a customer the remote id is looked at before the status, so pending_create with " srv-c "
// gives srv-c, where a product in the same state gives a reference nothing. Only when the remote
// id is missing or blank does pending_create hold the customer back.
TEST(ServerIdsTest, ACustomersRemoteIdWinsOverItsPendingStatus) {
  const RowCase cases[] = {
      {"no local customer: taken as a server id", std::nullopt, std::nullopt, "c1"},
      {"pending with a remote id", "pending_create", " srv-c ", "srv-c"},
      {"pending without a remote id", "pending_create", std::nullopt, std::nullopt},
      {"pending with a blank remote id", "pending_create", "", std::nullopt},
      {"synced without a remote id: its own id", "synced", std::nullopt, "c1"},
      {"edited after a pull", "pending_update", std::nullopt, "c1"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The harness is built anew for each row, because every row that lays a customer uses the same
    // id c1.
    SyncHarness h(SyncHarness::Start::None);
    if (c.syncStatus) insertCustomer(h, "c1", *c.syncStatus, c.remoteId);
    EXPECT_EQ(run(resolveRemoteCustomerId(h.db(), "c1")), c.expected);
  }
}

// These two resolvers take a raw JSON value instead of an id. Each value is given to both, so an
// id of one kind also shows what the other does with an unknown one: the customer side returns it
// as it stands, the sale side names nothing.
TEST(ServerIdsTest, AnyValueNamingACustomerOrSaleIsTrimmedAndBlankNamesNothing) {
  // One harness serves all the cases here, since the loop only resolves values and does not write
  // rows.
  SyncHarness h(SyncHarness::Start::None);
  insertCustomer(h, "c1", "synced", "srv-c");
  insertCustomer(h, "c2", "pending_create");
  h.insertSale("s1", {}, "synced");
  // The remote id is stored with spaces around it, so the expected srv-s shows that the stored
  // value is trimmed too, not just the value passed in.
  execSql(h, "UPDATE local_sales SET remote_id = ' srv-s ' WHERE id = 's1'", {});
  h.insertSale("s2", {});

  struct Case {
    const char* name;
    Json value;
    Resolved customer;
    Resolved sale;
  };
  // For example " c1 " is trimmed to c1 and finds the synced customer, giving srv-c, but no sale
  // c1 exists, so the sale side is empty. The number 42 becomes the text 42, matches no customer
  // and is taken as a server id.
  const Case cases[] = {
      {"null", nullptr, std::nullopt, std::nullopt},
      {"blank text", "   ", std::nullopt, std::nullopt},
      {"padded id of a synced record", " c1 ", "srv-c", std::nullopt},
      {"sale on the server", "s1", "s1", "srv-s"},
      {"record waiting for its create", "c2", std::nullopt, std::nullopt},
      {"sale without a server id", "s2", "s2", std::nullopt},
      {"a number names by its text form", 42, "42", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(remoteCustomerFor(h.db(), c.value)), c.customer);
    EXPECT_EQ(run(remoteSaleFor(h.db(), c.value)), c.sale);
  }
}

// A credit has no fallback to its local id. A missing row and a blank remote id both give nothing,
// even when the status is synced, whereas a customer in either state would resolve to its own id.
TEST(ServerIdsTest, ACreditIsNamedOnlyByTheRemoteIdItWasGiven) {
  const RowCase cases[] = {
      {"not on the device", std::nullopt, std::nullopt, std::nullopt},
      {"no remote id yet", "pending_create", std::nullopt, std::nullopt},
      {"blank remote id", "synced", " ", std::nullopt},
      {"remote id as stored", "synced", "srv-k", "srv-k"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h(SyncHarness::Start::None);
    if (c.syncStatus) insertCredit(h, "k1", "c1", *c.syncStatus, c.remoteId);
    EXPECT_EQ(run(resolveRemoteCreditId(h.db(), "k1")), c.expected);
  }
}

// A unit keeps one id on both sides, so no row sets remoteId and the status alone decides between
// u1 and nothing. Unlike products and customers, a unit in pending_update is held back as well.
TEST(ServerIdsTest, AUnitIsNamedOnceItsOwnUploadWentThrough) {
  const RowCase cases[] = {
      {"not on the device: not waited for", std::nullopt, std::nullopt, "u1"},
      {"waiting for its create", "pending_create", std::nullopt, std::nullopt},
      {"changed since its upload", "pending_update", std::nullopt, std::nullopt},
      {"synced", "synced", std::nullopt, "u1"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h(SyncHarness::Start::None);
    if (c.syncStatus) {
      // Only the status varies between the rows. The insert names product p1 without the test
      // laying it, as the resolver is asked about the unit alone.
      execSql(h,
              "INSERT INTO product_units (id, product_id, store_id, sync_status, created_at, updated_at) "
              "VALUES ('u1', 'p1', 'store-1', ?, 0, 0)",
              {*c.syncStatus});
    }
    EXPECT_EQ(run(resolveRemoteUnitId(h.db(), "u1")), c.expected);
  }
}

}  // namespace
}  // namespace qiro::test
