// One sale read back with its lines, and the assistant orders with their
// filters, seeded on their own flag.
#include <set>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using SalesRoutesTest = BackendTest;

// The same sale is fetched twice, once by the id the server gave it and once by the localId the
// client sent, and both answers must carry the same line. An unknown id gets 404, while leaving
// out storeId gets 400 even for an id that exists.
TEST_F(SalesRoutesTest, ASaleIsReadByItsServerOrLocalId) {
  const Session owner = signInOwner();
  const Json sale = Json::parse(R"({"storeId":")" + owner.storeId +
                                R"(","localId":"local-7","items":[{"itemName":"Case","quantity":2,"unitPrice":1500}]})");
  const Answer created = as(owner, "POST", "/sales", sale);
  ASSERT_LT(created.status, 300) << created.body.dump();
  const std::string serverId = created.data()["id"].get<std::string>();

  for (const std::string& id : {serverId, std::string("local-7")}) {
    const Answer got = as(owner, "GET", "/sales/" + id + "?storeId=" + owner.storeId);
    ASSERT_EQ(got.status, 200) << id;
    const Json& items = got.data()["sale"]["items"];
    ASSERT_EQ(items.size(), 1u);
    // The line was sent with itemName and is read back as productName.
    EXPECT_EQ(items[0]["productName"], "Case");
    // The request carries no total, so the backend has to work it out: 2 x 1500 = 3000.
    EXPECT_EQ(items[0]["totalPrice"], 3000);
  }
  EXPECT_EQ(as(owner, "GET", "/sales/nothing?storeId=" + owner.storeId).status, 404);
  EXPECT_EQ(as(owner, "GET", "/sales/" + serverId).status, 400);
}

TEST_F(SalesRoutesTest, AssistantOrdersFollowBothFilters) {
  // The flag must be set before signing in, because the session and its storeId have to belong to
  // the backend that holds the seeded orders.
  start(Options{.demoData = {DemoData::sales}});
  const Session owner = signInOwner();
  const std::string path = "/stores/" + owner.storeId + "/agent-orders";

  const Json all = as(owner, "GET", path).data()["orders"];
  std::set<std::string> statuses;
  for (const Json& o : all) statuses.insert(o["status"].get<std::string>());
  // A set drops repeats, so this proves that each status occurs at least once and no other does,
  // not how many orders there are.
  EXPECT_EQ(statuses, (std::set<std::string>{"awaiting_payment", "held", "released", "refunded", "cancelled",
                                             "disputed", "on_review"}));

  struct Case {
    std::string query;
    std::size_t count;
  };
  // The fourth row sends both filters at once and the last expects no orders for a reference
  // nothing matches.
  const std::vector<Case> cases = {{"?status=held", 1},
                                   {"?status=awaiting_payment", 1},
                                   {"?reference=7k2q", 1},
                                   {"?reference=PHONE&status=released", 1},
                                   {"?reference=NOPE", 0}};
  for (const auto& c : cases) EXPECT_EQ(as(owner, "GET", path + c.query).data()["orders"].size(), c.count) << c.query;
}

}  // namespace
}  // namespace qiro::devbackend::testing
