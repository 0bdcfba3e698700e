// The assistant listing routes over the store settings demo: the seeded
// first store listed and rated, the second not; a change read back; the
// salesperson turned away; and a blank address clearing the store's.
#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

class StoreSettingsRoutesTest : public BackendTest {
 protected:
  // Replaces the fixture's own SetUp, so each test here begins on a backend that already holds the
  // store settings demo.
  void SetUp() override { start(Options{.demoData = {DemoData::storeSettings}}); }
  static std::string listingOf(const std::string& storeId) { return "/stores/" + storeId + "/agent-listing"; }
};

TEST_F(StoreSettingsRoutesTest, TheSeededStoresAndAChangeReadBack) {
  const Session owner = signInOwner();

  const Answer first = as(owner, "GET", listingOf(owner.storeId));
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.data()["listed"], true);
  // 4.34 has no exact binary form, so the comparison allows the tiny rounding difference of a
  // double.
  EXPECT_DOUBLE_EQ(first.data()["rating"]["average"].get<double>(), 4.34);
  EXPECT_EQ(first.data()["rating"]["count"], 12);

  const Answer second = as(owner, "GET", listingOf(owner.secondStoreId));
  ASSERT_EQ(second.status, 200) << second.body.dump();
  EXPECT_EQ(second.data()["listed"], false);
  // A store without ratings has a null average, not 0, which a reader could take for a very bad
  // score.
  EXPECT_TRUE(second.data()["rating"]["average"].is_null());
  EXPECT_EQ(second.data()["rating"]["count"], 0);

  // The PUT carries only the listed flag. The count must still be 12 afterwards, so changing the
  // listing does not reset the rating.
  ASSERT_EQ(as(owner, "PUT", listingOf(owner.storeId), Json{{"listed", false}}).status, 200);
  const Answer after = as(owner, "GET", listingOf(owner.storeId));
  EXPECT_EQ(after.data()["listed"], false);
  EXPECT_EQ(after.data()["rating"]["count"], 12) << "the rating stays with the store";

  // The flag has to be a JSON boolean; a string is refused.
  EXPECT_EQ(as(owner, "PUT", listingOf(owner.storeId), Json{{"listed", "no"}}).status, 400);

  const Answer mine = as(owner, "GET", "/stores/mine");
  for (const Json& store : mine.data()) EXPECT_FALSE(store["inviteCode"].get<std::string>().empty());
}

TEST_F(StoreSettingsRoutesTest, OnlyTheOwnerReadsOrChangesTheListing) {
  const Session seller = signInSalesperson();
  EXPECT_EQ(as(seller, "GET", listingOf(seller.storeId)).status, 403);
  EXPECT_EQ(as(seller, "PUT", listingOf(seller.storeId), Json{{"listed", false}}).status, 403);

  const Session owner = signInOwner();
  // The seed lists this store, so still finding true shows that the salesperson's refused PUT
  // wrote nothing.
  EXPECT_EQ(as(owner, "GET", listingOf(owner.storeId)).data()["listed"], true);
}

TEST_F(StoreSettingsRoutesTest, ABlankAddressClearsTheStoresAddress) {
  const Session owner = signInOwner();
  // A real address is set first, so that the null at the end can only come from clearing it and
  // not from a store that never had one.
  const Answer set = as(owner, "PATCH", "/stores/" + owner.storeId, Json{{"address", "Rue 1"}});
  ASSERT_EQ(set.status, 200) << set.body.dump();
  EXPECT_EQ(set.data()["address"], "Rue 1");
  // Two spaces count as blank: the address becomes null and is not kept as spaces or as an empty
  // string.
  const Answer cleared = as(owner, "PATCH", "/stores/" + owner.storeId, Json{{"address", "  "}});
  ASSERT_EQ(cleared.status, 200) << cleared.body.dump();
  EXPECT_TRUE(cleared.data()["address"].is_null());
}

}  // namespace
}  // namespace qiro::devbackend::testing
