// The store list, creation and the two store edits against a fake backend,
// with the receipt layouts copied into a real database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/storage/database/stores/receipt_template_store.h"
#include "features/dashboard/data/store_repository.h"
#include "features/dashboard/dashboard_fixture.h"

namespace qiro::test {
namespace {

// Runs StoreRepository against canned server answers and checks three results: what the caller
// gets, what was sent, and what reached the receipt_templates table. Listing stores also copies
// their layouts into that table one after another, and calls back with the id of each store whose
// layout it saved. The edits and the creation return either a value or a message, so the tests
// look at has_value before reading either side.
class StoreRepositoryTest : public BackendTest {
 protected:
  // Oldest save first; rowid settles the order of rows saved at the same updated_at, which quick
  // saves in one test can share.
  std::vector<std::string> savedStores() {
    std::vector<std::string> ids;
    for (const auto& row : await(db().customSelect("SELECT store_id FROM receipt_templates ORDER BY updated_at, rowid"))) {
      ids.push_back(row.values().at(0).toText().value_or(""));
    }
    return ids;
  }
  std::optional<std::string> savedLayout(const std::string& storeId) {
    return await(db().receiptTemplates().loadReceiptTemplate(storeId));
  }

  // Stands before the repository because members are destroyed in reverse order: the callback
  // below writes here, so the list has to outlive the object that holds the callback.
  std::vector<std::string> forgotten;
  StoreRepository repository{api, &db(), [this](const std::string& id) { forgotten.push_back(id); }};
};

// The first id is a JSON number and is expected back as the text "7". The other two cover the
// layouts that must not be saved: an empty object and null.
constexpr const char* kThreeStores = R"({"data":[
  {"id":7,"name":"Boutique Akwa","receiptTemplate":{"blocks":["items"]}},
  {"id":"b","name":"Epicerie","receiptTemplate":{}},
  {"id":"c","name":"Kiosque","receiptTemplate":null}]})";

TEST_F(StoreRepositoryTest, ListingKeepsTheServersOrderAndCopiesOnlyNonEmptyLayouts) {
  server.answer("GET", "/api/v1/stores/mine", 200, kThreeStores);
  const auto stores = await(repository.getMyStores());
  ASSERT_TRUE(stores.has_value()) << stores.error();
  ASSERT_EQ(stores->size(), 3u);
  EXPECT_EQ((*stores)[0].id(), "7");
  EXPECT_EQ((*stores)[1].id(), "b");
  EXPECT_EQ((*stores)[2].id(), "c");
  EXPECT_EQ(savedStores(), std::vector<std::string>{"7"});
  EXPECT_EQ(savedLayout("7"), std::optional<std::string>(R"({"blocks":["items"]})"));
  // The callback ran for store 7 only; the two stores without a layout to save cause no call.
  EXPECT_EQ(forgotten, std::vector<std::string>{"7"});
}

TEST_F(StoreRepositoryTest, AnEmptyListSavesNothing) {
  server.answer("GET", "/api/v1/stores/mine", 200, R"({"data":[]})");
  const auto stores = await(repository.getMyStores());
  ASSERT_TRUE(stores.has_value());
  EXPECT_TRUE(stores->empty());
  EXPECT_TRUE(savedStores().empty());
}

TEST_F(StoreRepositoryTest, AFailedSaveStopsTheCopyingButNotTheList) {
  // The trigger makes the database refuse store b, the middle one of three. Store a is saved
  // before it and remains, c is never reached, and the caller still gets all three stores.
  exec("CREATE TRIGGER refuse_b BEFORE INSERT ON receipt_templates WHEN NEW.store_id = 'b' "
       "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  server.answer("GET", "/api/v1/stores/mine", 200, R"({"data":[
    {"id":"a","name":"A","receiptTemplate":{"paper":"a4"}},
    {"id":"b","name":"B","receiptTemplate":{"paper":"a4"}},
    {"id":"c","name":"C","receiptTemplate":{"paper":"a4"}}]})");
  const auto stores = await(repository.getMyStores());
  ASSERT_TRUE(stores.has_value());
  EXPECT_EQ(stores->size(), 3u);
  EXPECT_EQ(savedStores(), std::vector<std::string>{"a"});
}

TEST_F(StoreRepositoryTest, ALayoutWaitingForUploadIsNotOverwritten) {
  await(db().receiptTemplates().saveReceiptTemplate("a", R"({"paper":"roll58"})"));
  // A queued receipt_template entry for store a means its local layout has yet to be uploaded. The
  // server's a4 must then not replace the local roll58, while b, with nothing queued, takes the
  // server's layout. The callback stays silent for a, as nothing was written for it.
  exec("INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) "
       "VALUES ('receipt_template_a', 'receipt_template', 'update', 'a', '{}')");
  server.answer("GET", "/api/v1/stores/mine", 200, R"({"data":[
    {"id":"a","name":"A","receiptTemplate":{"paper":"a4"}},
    {"id":"b","name":"B","receiptTemplate":{"paper":"a4"}}]})");
  ASSERT_TRUE(await(repository.getMyStores()).has_value());
  EXPECT_EQ(savedLayout("a"), std::optional<std::string>(R"({"paper":"roll58"})"));
  EXPECT_EQ(savedLayout("b"), std::optional<std::string>(R"({"paper":"a4"})"));
  EXPECT_EQ(forgotten, std::vector<std::string>{"b"});
}

TEST_F(StoreRepositoryTest, ListingAnswersOfTheWrongShapeOrFailuresGiveAMessage) {
  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  // The first three come with status 200, so a successful status is not enough: data has to be a
  // list, and its elements objects. One bad element fails the whole listing instead of being left
  // out.
  const Case cases[] = {
      {"data is an object", 200, R"({"data":{"id":"a"}})"},
      {"an element is no object", 200, R"({"data":[1]})"},
      {"no data", 200, R"({})"},
      {"server error", 500, R"({"error":{"code":"INTERNAL","message":"boom"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer("GET", "/api/v1/stores/mine", c.status, c.body);
    const auto stores = await(repository.getMyStores());
    ASSERT_FALSE(stores.has_value());
    EXPECT_FALSE(stores.error().empty());
  }
  EXPECT_TRUE(savedStores().empty());
}

TEST_F(StoreRepositoryTest, CreatingReadsEitherAnswerShapeAndSendsTheThreeFields) {
  // The new store may lie in data.store or be data itself; both have to give the same result.
  for (const char* body : {R"({"data":{"store":{"id":"n1","name":"Neuf","city":"Kribi"}}})",
                           R"({"data":{"id":"n1","name":"Neuf","city":"Kribi"}})"}) {
    SCOPED_TRACE(body);
    server.answer("POST", "/api/v1/stores", 201, body);
    const auto created = await(repository.createStore("Neuf", "fashion", "Kribi"));
    ASSERT_TRUE(created.has_value()) << created.error();
    EXPECT_EQ(created->id(), "n1");
    EXPECT_EQ(created->city(), "Kribi");
    // The whole body is compared, so a missing field and an additional one both fail.
    EXPECT_EQ(lastBody("POST", "/stores"), Json::parse(R"({"name":"Neuf","category":"fashion","city":"Kribi"})"));
  }
}

TEST_F(StoreRepositoryTest, ACreatedStoreThatIsNoObjectGivesTheRepositorysText) {
  // The request succeeds with 201 each time, so the text can only come from the repository's own
  // check of the answer.
  for (const char* body : {R"({"data":null})", R"({"data":[]})", R"({})"}) {
    SCOPED_TRACE(body);
    server.answer("POST", "/api/v1/stores", 201, body);
    const auto created = await(repository.createStore("Neuf", "fashion", "Kribi"));
    ASSERT_FALSE(created.has_value());
    EXPECT_EQ(created.error(), "Invalid server response while creating store");
  }
}

TEST_F(StoreRepositoryTest, BusinessTypeFallsBackToTheValueSent) {
  struct Case {
    const char* body;
    const char* expected;
  };
  // Without a businessType in the answer the edit counts as accepted and the value sent is
  // returned. When the server names another type, as with hybrid for service, the server's wins.
  const Case cases[] = {
      {R"({"data":{}})", "service"},
      {R"({"data":null})", "service"},
      {R"({})", "service"},
      {R"({"data":{"businessType":"hybrid"}})", "hybrid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    server.answer("PATCH", "/api/v1/stores/s1", 200, c.body);
    const auto type = await(repository.updateBusinessType("s1", "service"));
    ASSERT_TRUE(type.has_value()) << type.error();
    EXPECT_EQ(*type, c.expected);
    EXPECT_EQ(lastBody("PATCH", "/stores/s1"), Json::parse(R"({"businessType":"service"})"));
  }
}

TEST_F(StoreRepositoryTest, AddressIsWhatTheServerAnswersWithNoneSentAsEmpty) {
  struct Case {
    std::optional<std::string> sent;
    const char* body;
    const char* sentJson;
    std::optional<std::string> expected;
  };
  // Unlike the business type, a missing address does not fall back to the one sent: "Rue 1"
  // answered by null data gives no address. Having none to send is written as an empty string, so
  // the field is still present in the request.
  const Case cases[] = {
      {std::nullopt, R"({"data":{}})", R"({"address":""})", std::nullopt},
      {"Rue 1", R"({"data":{"address":"Rue 1, Akwa"}})", R"({"address":"Rue 1"})", "Rue 1, Akwa"},
      {"Rue 1", R"({"data":null})", R"({"address":"Rue 1"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    server.answer("PATCH", "/api/v1/stores/s1", 200, c.body);
    const auto address = await(repository.updateAddress("s1", c.sent));
    ASSERT_TRUE(address.has_value()) << address.error();
    EXPECT_EQ(*address, c.expected);
    EXPECT_EQ(lastBody("PATCH", "/stores/s1"), Json::parse(c.sentJson));
  }
}

TEST_F(StoreRepositoryTest, EditAnswersOfTheWrongShapeOrRefusalsGiveAMessage) {
  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  // One body serves both edits: in the second case each member is a number, so each call meets a
  // wrong type in the field it reads. An absent member is accepted, one of the wrong type is not.
  const Case cases[] = {
      {"data is a list", 200, R"({"data":[]})"},
      {"member is no text", 200, R"({"data":{"businessType":3,"address":3}})"},
      {"unavailable", 503, R"({"error":{"code":"DOWN","message":"later"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer("PATCH", "/api/v1/stores/s1", c.status, c.body);
    const auto type = await(repository.updateBusinessType("s1", "retail"));
    ASSERT_FALSE(type.has_value());
    EXPECT_FALSE(type.error().empty());
    const auto address = await(repository.updateAddress("s1", "x"));
    ASSERT_FALSE(address.has_value());
    EXPECT_FALSE(address.error().empty());
  }
}

}  // namespace
}  // namespace qiro::test
