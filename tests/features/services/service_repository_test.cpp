/*
 * Runs the service catalogue repository against a SQL database and a loopback HTTP server, and
 * checks both what it answers and what it leaves in local_services and sync_queue. A test
 * typically scripts the answer for one method and path, awaits a repository call and then reads
 * the tables with plain SQL. The fetch tests cover how the server's list, the cached rows and
 * unsent local changes combine. The create, update and delete tests cover the row, its queue entry
 * and the sync callback. The commission tests look only at the answer.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "core/storage/database/stores/service_job_store.h"
#include "core/utils/task.h"
#include "services_fixture.h"

namespace qiro::services {
namespace {

// The store id st1 in this path is also the one fetch() asks for and addService() writes by
// default, so scripted answers and cached rows concern the same store.
constexpr const char* kServicesPath = "/api/v1/stores/st1/services";

class ServiceRepositoryTest : public test::ServicesTest {
 protected:
  Either<std::vector<StoreServiceModel>> fetch() { return qiro::test::await(catalogue().getServices("st1")); }
  // Dereferences the list without checking it, so it must be given a fetch that succeeded.
  std::vector<std::string> names(const Either<std::vector<StoreServiceModel>>& list) {
    std::vector<std::string> out;
    for (const auto& s : *list) out.push_back(s.name);
    return out;
  }
  // Reads the table itself rather than asking the repository, so a test can tell what was stored
  // from what was answered. The rowid order follows insertion, so comparing without sorting also
  // checks that the server's order was kept.
  std::vector<std::string> cachedNames() {
    return column("SELECT name FROM local_services WHERE store_id = 'st1' ORDER BY rowid");
  }
  Json queued(const std::string& id) {
    const auto rows = qiro::test::await(db().customSelect(
        "SELECT operation, payload, entity_type, local_id FROM sync_queue WHERE id = ?", {std::string(id)}));
    // A null result lets a test tell a missing entry from one with empty columns.
    if (rows.empty()) return nullptr;
    Json out = Json::object();
    out["operation"] = rows[0].readOptionalText("operation").value_or("");
    out["entityType"] = rows[0].readOptionalText("entity_type").value_or("");
    out["localId"] = rows[0].readOptionalText("local_id").value_or("");
    // An absent payload is parsed from the text "null" and so becomes JSON null instead of a parse
    // error.
    out["payload"] = Json::parse(rows[0].readOptionalText("payload").value_or("null"));
    return out;
  }
};

// The row cached first is not in the server's list, so its disappearance shows that the cache is
// replaced and not merged with the answer.
TEST_F(ServiceRepositoryTest, AFetchAnswersTheServerListAndReplacesTheCache) {
  addService("old", "Gone", 100);
  server.answer("GET", kServicesPath, 200,
                R"({"data":{"services":[{"id":"a","name":"Screen repair","price":0},
                                        {"id":"b","name":"Unlock","price":5000,"isActive":false}]}})");
  const auto list = fetch();
  ASSERT_TRUE(list.has_value()) << list.error();
  EXPECT_EQ(names(list), (std::vector<std::string>{"Screen repair", "Unlock"}));
  EXPECT_FALSE((*list)[1].isActive);
  EXPECT_EQ(cachedNames(), (std::vector<std::string>{"Screen repair", "Unlock"}));

  // An empty list is a valid answer too: it empties the cache and is not taken for a failure that
  // falls back to it.
  server.answer("GET", kServicesPath, 200, R"({"data":{"services":[]}})");
  const auto empty = fetch();
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  EXPECT_TRUE(cachedNames().empty());
}

// Offline the catalogue is the cached one, inactive services included (the
// screen lists them, marked, as it does the backend's answer).
TEST_F(ServiceRepositoryTest, OfflineFallsBackToTheCacheWhenItHoldsAServiceInactiveOnesIncluded) {
  // With nothing cached the 503 comes out as an error with a text. No other answer is scripted in
  // this test, so the fetches that succeed below can only be reading the cache.
  server.answer("GET", kServicesPath, 503, R"({"error":{"code":"DOWN","message":"down"}})");
  const auto none = fetch();
  ASSERT_FALSE(none.has_value());
  EXPECT_FALSE(none.error().empty());

  // One inactive row is enough for the cache to count as holding something.
  addService("x", "Hidden", 100, false);
  const auto inactiveOnly = fetch();
  ASSERT_TRUE(inactiveOnly.has_value()) << "only an inactive service cached";
  ASSERT_EQ(inactiveOnly->size(), 1u);
  EXPECT_FALSE((*inactiveOnly)[0].isActive);

  addService("a", "Screen repair", 0);
  const auto cached = fetch();
  ASSERT_TRUE(cached.has_value());
  auto shown = names(cached);
  // Sorted because this test makes no claim about the order in which the cached services come
  // back.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Hidden", "Screen repair"}));
}

// An answer that cannot be converted is a failure even when a usable row is cached. The bodies
// break at different depths: a service without an id, a price given as text, an object in place of
// the list, and a top level that is not an object.
TEST_F(ServiceRepositoryTest, AMalformedAnswerFailsWithoutLookingAtTheCache) {
  addService("a", "Screen repair", 0);
  for (const char* body : {R"({"data":{"services":[{"name":"no id"}]}})", R"({"data":{"services":[{"id":"a","price":"1"}]}})",
                           R"({"data":{"services":{"id":"a"}}})", R"([1,2])"}) {
    server.answer("GET", kServicesPath, 200, body);
    const auto list = fetch();
    EXPECT_FALSE(list.has_value()) << body;
    // The old row must still be there after each body: a failed conversion may not leave the table
    // cleared or half filled.
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"Screen repair"})) << body;
  }
}

// Sets up an unsent delete, create and update, each made through the repository so that it leaves
// a queue entry. While those entries wait, the server's older view may not bring back the deleted
// service, drop the created one or undo the new name.
TEST_F(ServiceRepositoryTest, AServiceChangedOnTheDeviceSurvivesAFetchAndAPullUntilItIsSent) {
  addService("gone", "Deleted here", 100);
  ASSERT_TRUE(qiro::test::await(catalogue().deleteService("st1", "gone")).has_value());
  const auto made = qiro::test::await(catalogue().createService("st1", Json{{"name", "Battery swap"}, {"price", 8000}}));
  ASSERT_TRUE(made.has_value());
  // Inserted straight into the table, so the update that follows is the only thing that queues an
  // entry for this service.
  addService("edited", "Old name", 100);
  ASSERT_TRUE(
      qiro::test::await(catalogue().updateService("st1", "edited", Json{{"name", "New name"}})).has_value());

  // The server has not heard of the local changes: it still lists the deleted service and the old
  // name, and lacks Battery swap.
  server.answer("GET", kServicesPath, 200,
                R"({"data":{"services":[{"id":"gone","name":"Deleted here"},{"id":"edited","name":"Old name"},
                                        {"id":"srv","name":"Unlock"}]}})");
  const auto list = fetch();
  ASSERT_TRUE(list.has_value());
  auto shown = names(list);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Battery swap", "New name", "Unlock"}));

  // The store pull's full replacement keeps them the same way.
  std::vector<LocalServicesCompanion> pulled(1);
  // The pulled list holds only this service, under its old name. Unlock has no queue entry and is
  // missing from the list, so it goes; Battery swap is missing as well but stays because its
  // create is still queued.
  pulled[0].id = std::string("edited");
  pulled[0].storeId = std::string("st1");
  pulled[0].name = std::string("Old name");
  qiro::test::await(db().serviceJobs().replaceServicesForStore("st1", pulled));
  auto cached = cachedNames();
  std::sort(cached.begin(), cached.end());
  EXPECT_EQ(cached, (std::vector<std::string>{"Battery swap", "New name"}));

  // Once sent, the server's list is the truth again.
  exec("DELETE FROM sync_queue");
  // With no entry left nothing shields the local rows: Battery swap goes, the deleted service
  // returns and the old name is back. The names come in the server's order, so they need no
  // sorting.
  EXPECT_EQ(names(fetch()), (std::vector<std::string>{"Deleted here", "Old name", "Unlock"}));
}

// An id that is blank after trimming counts as not given and is replaced by a generated one of 36
// characters, the length of a UUID in text form. The name is trimmed, and the price 1500.9 is cut
// to 1500, not rounded up.
TEST_F(ServiceRepositoryTest, CreateWritesTheRowAndOneEntryTogether) {
  const auto blankId = qiro::test::await(catalogue().createService(
      "st1", Json{{"id", "  "}, {"name", "  Screen repair "}, {"price", 1500.9}, {"durationMinutes", 30}}));
  ASSERT_TRUE(blankId.has_value());
  EXPECT_EQ(blankId->id.size(), 36u);
  EXPECT_EQ(blankId->name, "Screen repair");
  EXPECT_EQ(blankId->price, 1500);
  // The entry's id is made from the service's id, so later changes to the same service meet the
  // same entry.
  const Json entry = queued("service_" + blankId->id);
  EXPECT_EQ(entry["operation"], "create");
  EXPECT_EQ(entry["entityType"], "service");
  // What is queued is the whole service as stored, with the trimmed name and the whole price, not
  // the fields as they were passed in.
  EXPECT_EQ(entry["payload"], blankId->toPayload("st1"));
  EXPECT_EQ(syncKicks, 1);

  const auto givenId = qiro::test::await(catalogue().createService("st1", Json{{"id", "mine"}, {"name", "Unlock"}}));
  ASSERT_TRUE(givenId.has_value());
  EXPECT_EQ(givenId->id, "mine");
  EXPECT_TRUE(givenId->isActive);

  // nameMessage marks the refusals that must carry the exact name message; the others only have to
  // fail.
  struct Refused {
    Json fields;
    bool nameMessage;
  };
  // The first two have a blank or absent name. The last two hold a value of the wrong type: a
  // price given as text and a name given as a number.
  const Refused refused[] = {{Json{{"name", "   "}}, true}, {Json::object(), true},
                             {Json{{"name", "X"}, {"price", "12"}}, false}, {Json{{"name", 5}}, false}};
  for (const Refused& r : refused) {
    const auto answer = qiro::test::await(catalogue().createService("st1", r.fields));
    ASSERT_FALSE(answer.has_value()) << r.fields.dump();
    if (r.nameMessage) {
      EXPECT_EQ(answer.error(), "Name is required");
    }
  }
  // Only the two accepted services count: a refused one leaves neither a row nor a queue entry.
  EXPECT_EQ(count("local_services"), 2);
  EXPECT_EQ(count("sync_queue"), 2);
}

// An absent key keeps the stored value, a null clears an optional field, and a blank name is
// ignored in favour of the stored one.
TEST_F(ServiceRepositoryTest, UpdateMergesOverTheStoredService) {
  exec("INSERT INTO local_services (id, store_id, name, description, price, duration_minutes, category, is_active) "
       "VALUES ('s1', 'st1', 'Screen repair', 'Glass', 1500, 30, 'Phones', 0)");
  struct Case {
    const char* fields;
    StoreServiceModel expected;
  };
  // The cases run in order on one row, each starting from what the last one left. The third
  // expects no category because the second cleared it, and its price of 0 is a given value that
  // replaces 1500.
  const Case cases[] = {
      {R"({"name":" "})", {.id = "s1", .name = "Screen repair", .description = "Glass", .price = 1500,
                           .durationMinutes = 30, .category = "Phones", .isActive = false}},
      {R"({"description":null,"durationMinutes":null,"category":null})",
       {.id = "s1", .name = "Screen repair", .price = 1500, .isActive = false}},
      {R"({"price":0,"durationMinutes":45,"isActive":true,"description":"Back"})",
       {.id = "s1", .name = "Screen repair", .description = "Back", .price = 0, .durationMinutes = 45,
        .isActive = true}},
  };
  for (const Case& c : cases) {
    const auto answer = qiro::test::await(catalogue().updateService("st1", "s1", Json::parse(c.fields)));
    ASSERT_TRUE(answer.has_value()) << c.fields;
    EXPECT_EQ(*answer, c.expected) << c.fields;
    // Each round reads the same entry id and must find the latest payload, so a new update may not
    // leave an earlier one waiting in its place.
    const Json entry = queued("service_s1");
    EXPECT_EQ(entry["operation"], "update");
    EXPECT_EQ(entry["payload"], c.expected.toPayload("st1"));
  }
  EXPECT_EQ(cell("SELECT description FROM local_services WHERE id = 's1'"), "Back");

  // A service the device does not have: the given fields alone, or the name message.
  EXPECT_EQ(qiro::test::await(catalogue().updateService("st1", "nope", Json{{"price", 10}})).error(),
            "Name is required");
  // A name alone is enough for a service that is not stored: the price becomes 0 and the service
  // is active.
  const auto fresh = qiro::test::await(catalogue().updateService("st1", "new", Json{{"name", "Unlock"}}));
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(*fresh, (StoreServiceModel{.id = "new", .name = "Unlock", .price = 0, .isActive = true}));
}

// The delete takes over the entry of the unsent create, so one entry remains for two changes. It
// is still queued as a delete rather than dropped, with only the store in its payload. Both calls
// ask for a sync.
TEST_F(ServiceRepositoryTest, DeleteRemovesTheRowAndReplacesAPendingCreate) {
  const auto made = qiro::test::await(catalogue().createService("st1", Json{{"name", "Unlock"}}));
  ASSERT_TRUE(made.has_value());
  ASSERT_TRUE(qiro::test::await(catalogue().deleteService("st1", made->id)).has_value());
  EXPECT_EQ(count("local_services"), 0);
  EXPECT_EQ(count("sync_queue"), 1);
  const Json entry = queued("service_" + made->id);
  EXPECT_EQ(entry["operation"], "delete");
  EXPECT_EQ(entry["payload"], Json::parse(R"({"storeId":"st1"})"));
  EXPECT_EQ(syncKicks, 2);
}

// A line whose revenue or commission lies outside what the field allows
// (below 0, beyond the money bound, a real past 64 bits) is left out; the
// lines beside it are kept.
TEST_F(ServiceRepositoryTest, ACommissionLineWithAnAmountOutOfRangeIsLeftOut) {
  // Ben's revenue is negative, Cid's commission of 1e300 fits no 64-bit integer, and Dia's revenue
  // fits one but exceeds the bound. Eve sits exactly on 1,000,000,000,000 in both amounts and is
  // kept, so the bound itself is allowed.
  server.answer("GET", "/api/v1/stores/s1/commissions", 200, R"({"data":{"commissions":[
    {"name":"Awa","serviceCount":3,"revenue":45000,"commission":5625},
    {"name":"Ben","revenue":-500000,"commission":10},
    {"name":"Cid","revenue":100,"commission":1e300},
    {"name":"Dia","revenue":9000000000000000000,"commission":0},
    {"name":"Eve","revenue":1000000000000,"commission":1000000000000}]}})");
  const auto rows = qiro::test::await(catalogue().getCommissions("s1"));
  ASSERT_TRUE(rows.has_value()) << rows.error();
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].name, "Awa");
  // Eve's line names neither a rate nor a service count, and both read as 0.
  EXPECT_EQ((*rows)[1], (CommissionRow{"Eve", 0, 0, 1'000'000'000'000, 1'000'000'000'000}));
}

// Amounts are cut to whole numbers, so 45000.9 gives 45000, while the rate keeps its fraction. A
// line with a null name is shown as Unassigned.
TEST_F(ServiceRepositoryTest, TheCommissionReportReadsTheServerLinesOrFails) {
  server.answer("GET", "/api/v1/stores/s1/commissions", 200, R"({"data":{"commissions":[
    {"workerId":"e1","name":"Awa","commissionRate":12.5,"serviceCount":3,"revenue":45000.9,"commission":5625},
    {"workerId":null,"name":null},
    {"name":"Ben","commissionRate":10}]}})");
  const auto rows = qiro::test::await(catalogue().getCommissions("s1"));
  ASSERT_TRUE(rows.has_value()) << rows.error();
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0], (CommissionRow{"Awa", 12.5, 3, 45000, 5625}));
  EXPECT_EQ((*rows)[1], (CommissionRow{"Unassigned", 0, 0, 0, 0}));
  EXPECT_EQ((*rows)[2].commissionRate, 10);

  // A missing list, or a missing data object around it, is an empty report and not a failure.
  for (const char* body : {R"({"data":{}})", R"({})"}) {
    server.answer("GET", "/api/v1/stores/s1/commissions", 200, body);
    const auto none = qiro::test::await(catalogue().getCommissions("s1"));
    ASSERT_TRUE(none.has_value()) << body;
    EXPECT_TRUE(none->empty());
  }

  // A value of the wrong type fails the whole report with the general message, unlike an amount
  // out of range, which costs only its own line.
  for (const char* body : {R"({"data":{"commissions":[{"name":"Awa","serviceCount":"3"}]}})",
                           R"({"data":{"commissions":[{"name":"Awa","commissionRate":"10"}]}})",
                           R"({"data":{"commissions":[1]}})", R"({"data":{"commissions":{}}})"}) {
    server.answer("GET", "/api/v1/stores/s1/commissions", 200, body);
    const auto failed = qiro::test::await(catalogue().getCommissions("s1"));
    ASSERT_FALSE(failed.has_value()) << body;
    EXPECT_EQ(failed.error(), "Something went wrong.\nPlease try again.");
  }
  server.answer("GET", "/api/v1/stores/s1/commissions", 500, R"({})");
  EXPECT_FALSE(qiro::test::await(catalogue().getCommissions("s1")).has_value());
}

}  // namespace
}  // namespace qiro::services
