// Running the backend: state that outlives a restart, maintenance, the
// admin path, and bad input that must get a clear 400 and leave the server
// and its file working.
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  // Only the name is chosen here, from two random numbers so that parallel runs do not meet. The
  // folder is not created: a test that puts a file there before the backend starts must create it
  // first.
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("qiro-dev-backend-test-" + std::to_string(rd()) + std::to_string(rd()));
  }
  ~TempDir() {
    // With an error code remove_all reports failures instead of throwing, which matters in a
    // destructor. A folder that was never created is not an error.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

using OperationsTest = BackendTest;

TEST_F(OperationsTest, ARestartWithTheSameDataFolderKeepsAccountsTokensAndRecords) {
  TempDir dir;
  start(Options{.dataDir = dir.str()});
  // This session is used on after the restart on purpose; a new sign-in would not show that old
  // tokens are still accepted.
  const Session before = signInOwner();
  const Answer customer =
      as(before, "POST", "/stores/" + before.storeId + "/customers", {{"storeId", before.storeId}, {"name", "Kept"}});
  ASSERT_EQ(customer.status, 201);
  // The whole answer is kept, so that the comparison after the restart also notices a changed
  // field and not only a second set of stores.
  const Json storesBefore = as(before, "GET", "/stores/mine").data();

  start(Options{.dataDir = dir.str()});
  // The signing key is part of the state: tokens given before still work.
  const Answer stores = as(before, "GET", "/stores/mine");
  ASSERT_EQ(stores.status, 200) << stores.body.dump();
  EXPECT_EQ(stores.data(), storesBefore) << "seeded once, not again";
  const Json customers = as(before, "GET", "/stores/" + before.storeId + "/customers").data()["customers"];
  ASSERT_EQ(customers.size(), 1u);
  EXPECT_EQ(customers[0]["id"], customer.data()["id"]);
  // The refresh token must outlive the restart too, not just the access token used above.
  EXPECT_EQ(api->call("POST", "/auth/refresh", {{"refreshToken", before.refresh}}).status, 200);
  // Four seeded products, as at the first start; seeding again would add to them.
  EXPECT_EQ(as(before, "GET", "/stores/" + before.storeId + "/products").data()["products"].size(), 4u);
}

TEST_F(OperationsTest, TheDemoHandsetsComeOnTheirOwnFlagAlsoIntoAnEarlierState) {
  TempDir dir;
  // The first start has no handset flag, so the state is seeded without units and the flag has to
  // add them later.
  start(Options{.dataDir = dir.str()});
  const Session owner = signInOwner();
  const std::string units = "/stores/" + owner.storeId + "/units?page=1&limit=500";
  const std::string passports = "/stores/" + owner.storeId + "/passports?page=1&limit=500";
  EXPECT_TRUE(as(owner, "GET", units).data()["units"].empty());

  // Both rounds open the same folder with the flag set and expect the same figures. The first
  // shows that the data arrives in an existing state, the second that it is not added again.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "gained by a state seeded before" : "not seeded twice");
    start(Options{.dataDir = dir.str(), .demoData = {DemoData::handsets}});
    const Json seeded = as(owner, "GET", units).data()["units"];
    // The five of the product's first quantity, and two slow sellers that
    // raised it to seven.
    ASSERT_EQ(seeded.size(), 7u);
    std::vector<std::int64_t> daysInStock;
    for (const Json& unit : seeded) {
      EXPECT_EQ(unit["status"], "in_stock");
      EXPECT_EQ(unit["imei"].get<std::string>().size(), 15u);
      // The phone resold by another shop is in no shop's stock here.
      EXPECT_NE(unit["imei"], "352099001761705");
      // Only units with a numeric createdAt are counted. Exactly two are expected to have one, the
      // slow sellers.
      if (unit["createdAt"].is_number_integer()) {
        // The divisor is one day in milliseconds, 86,400,000. The division drops the rest, so 70
        // days and 3 hours still give 70.
        daysInStock.push_back((clock->nowMillis() - unit["createdAt"].get<std::int64_t>()) / (24LL * 60 * 60 * 1000));
      }
    }
    std::sort(daysInStock.begin(), daysInStock.end());
    EXPECT_EQ(daysInStock, (std::vector<std::int64_t>{70, 130}));
    const Answer products = as(owner, "GET", "/stores/" + owner.storeId + "/products");
    for (const Json& product : products.data()["products"]) {
      // The product's quantity must agree with its units: seven in stock, seven listed above.
      if (product["customName"] == "Samsung Galaxy A14") {
        EXPECT_EQ(product["quantity"], 7);
      }
    }
    std::map<std::string, std::string> byImei;
    const Json pulled = as(owner, "GET", passports).data()["passports"];
    // Each passport becomes one line of status, origin, owner's phone, warranty months and whether
    // it has a receipt note. dump() writes a missing phone as null and puts a present one in
    // quotes, which is why the expected texts contain both.
    for (const Json& p : pulled) {
      byImei[p["imei"].get<std::string>()] =
          p["status"].get<std::string>() + " " + p["origin"].get<std::string>() + " " + p["ownerPhone"].dump() +
          " " + p["warrantyMonths"].dump() + " " + (p["externalReceiptNote"].is_string() ? "true" : "false");
    }
    // The map is keyed by IMEI, so this counts distinct phones; a repeated one would make it
    // smaller.
    ASSERT_EQ(byImei.size(), 4u);
    EXPECT_EQ(byImei["356938035643809"], "blocked in_network null 0 false");
    // Resold by another shop: a swap refuses it.
    EXPECT_EQ(byImei["352099001761705"], "resold external null 0 false");
    // The other two are checked by their summaries alone, without fixing their IMEIs here. Sorting
    // makes the comparison independent of the order of those numbers.
    std::vector<std::string> others;
    for (const auto& [imei, summary] : byImei) {
      if (imei != "356938035643809" && imei != "352099001761705") others.push_back(summary);
    }
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<std::string>{"active in_network \"237699000000\" 12 false",
                                                "in_stock external null 0 true"}));
  }
}

TEST_F(OperationsTest, AStateFileThatIsNotADatabaseIsRefusedAtStart) {
  TempDir dir;
  // The folder must exist before the file can be written into it, since the stream does not create
  // folders.
  fs::create_directories(dir.path());
  // The stream is a temporary, so the file is written out and closed before the backend opens it.
  // Its 4,096 letters lack the header that an SQLite database begins with.
  std::ofstream(dir.path() / "backend.sqlite") << std::string(4096, 'x');
  // The refusal comes from the constructor itself, so no backend ever exists on top of such a
  // file.
  EXPECT_THROW(DevBackend(Options{.dataDir = dir.str(), .clock = clock}), std::exception);
}

TEST_F(OperationsTest, MaintenanceAnswersEveryRouteWith503HealthToo) {
  // The sign-in has to come before maintenance is switched on, because login is answered with 503
  // as well.
  const Session owner = signInOwner();
  backend->setMaintenance(true);
  struct Probe {
    const char* method;
    std::string path;
    bool withToken;
  };
  // A mix of routes with a token, without one, and one that does not exist. All get 503, so
  // maintenance is decided before the token is checked or the route is looked up.
  const Probe probes[] = {{"GET", "/stores/mine", true},
                          {"POST", "/auth/login", false},
                          {"GET", "/app/version", false},
                          {"GET", "/no-such-route", false},
                          {"GET", "/stores/" + owner.storeId + "/products", true},
                          {"GET", "/health", false}};
  for (const auto& p : probes) {
    const Answer a = api->call(p.method, p.path, nullptr, p.withToken ? owner.access : "");
    EXPECT_EQ(a.status, 503) << p.path;
    EXPECT_EQ(a.code(), "MAINTENANCE_MODE") << p.path;
  }

  backend->setMaintenance(false);
  EXPECT_EQ(api->call("GET", "/health").status, 200);
  // The token from before maintenance is still good, so clients need not sign in again.
  EXPECT_EQ(as(owner, "GET", "/stores/mine").status, 200);
}

TEST_F(OperationsTest, TheAdminPathSwitchesMaintenanceAddsFaultsAndShowsRequestsWithoutSecrets) {
  // A plain client is used because the admin path lies outside /api/v1, the prefix under which the
  // api helper's requests arrive.
  httplib::Client admin("127.0.0.1", backend->port());
  auto put = admin.Put("/__admin/maintenance", R"({"on": true})", "application/json");
  // The result is empty when no answer came at all, so this must hold before the status is read.
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 200);
  EXPECT_EQ(api->call("GET", "/stores/mine").code(), "MAINTENANCE_MODE");
  admin.Put("/__admin/maintenance", R"({"on": false})", "application/json");
  EXPECT_FALSE(backend->maintenance());
  // The switch takes true or false only; text is refused and not read as a yes.
  EXPECT_EQ(admin.Put("/__admin/maintenance", R"({"on": "yes"})", "application/json")->status, 400);

  auto fault = admin.Post("/__admin/faults",
                          R"({"method":"GET","path":"/health","status":500,"body":{"error":{"code":"BOOM"}},"times":1})",
                          "application/json");
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->status, 201);
  // The fault was added with "times" 1, so this request uses it up and the next one gets the
  // normal answer.
  EXPECT_EQ(api->call("GET", "/health").code(), "BOOM");
  EXPECT_EQ(api->call("GET", "/health").status, 200);

  // Clears the earlier calls so that the login is the only entry. The admin requests are not
  // logged themselves, otherwise the count below would be higher than 1.
  admin.Delete("/__admin/requests");
  api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", demo::kOwnerPin}});
  auto listed = admin.Get("/__admin/requests");
  ASSERT_TRUE(listed);
  // The list is copied out of the parsed answer, which is a temporary and gone after this
  // statement.
  const Json requests = Json::parse(listed->body)["data"]["requests"];
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], "/api/v1/auth/login");
  // Only the secret is replaced; the phone stays readable, so an entry can still be matched to its
  // request.
  EXPECT_EQ(requests[0]["body"]["pin"], "***");
  EXPECT_EQ(requests[0]["body"]["phone"], demo::kOwnerPhone);
  EXPECT_EQ(admin.Get("/__admin/nothing")->status, 404);
}

// The request log never holds a raw body: bulky or unreadable bodies are
// kept as a note of their size, readable ones with their secrets replaced,
// and a refused deep body does not break the listing.
TEST_F(OperationsTest, TheRequestLogKeepsABoundedRedactedSummaryOfEachRequest) {
  const Session owner = signInOwner();
  // Called after the sign-in, so the log starts empty and the four requests below have the
  // positions 0 to 3.
  backend->clearRequests();
  const std::string customers = "/stores/" + owner.storeId + "/customers";
  const std::string big = R"({"storeId":")" + owner.storeId + R"(","name":")" + std::string(1024 * 1024, 'a') + R"("})";
  // The body is valid JSON in form, with 10,000 lists inside each other. It is refused for its
  // depth, and the log must cope with it as well.
  const std::string deep = R"({"name":"A","notes":)" + std::string(10'000, '[') + std::string(10'000, ']') + "}";
  api->raw("POST", customers, big, owner.access);
  EXPECT_EQ(api->raw("POST", customers, deep, owner.access).status, 400);
  EXPECT_EQ(api->raw("POST", customers, "name=A", owner.access).status, 400);
  api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", demo::kOwnerPin}});

  const auto seen = backend->requests();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].body, "(" + std::to_string(big.size()) + " bytes)");
  // The note gives the size alone: 20,000 brackets and 21 other characters make "(20021 bytes)".
  // "not JSON" is added only for a body that cannot be read, such as the six bytes of "name=A".
  EXPECT_EQ(seen[1].body, "(" + std::to_string(deep.size()) + " bytes)");
  EXPECT_EQ(seen[2].body, "(6 bytes, not JSON)");
  EXPECT_EQ(seen[3].body, std::string(R"({"phone":")") + demo::kOwnerPhone + R"(","pin":"***"})");
  for (const auto& r : seen) {
    for (const auto& [name, value] : r.headers) {
      // The login carries no such header, so the check applies where one is present. The header
      // stays in the log with its token replaced.
      if (name == "Authorization") {
        EXPECT_EQ(value, "Bearer ***");
      }
    }
  }

  httplib::Client admin("127.0.0.1", backend->port());
  const auto listed = admin.Get("/__admin/requests");
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->status, 200);
  const Json requests = Json::parse(listed->body)["data"]["requests"];
  ASSERT_EQ(requests.size(), 4u);
  // In the listing a note is plain text, while a readable body is a JSON object whose fields can
  // be read, as the next check does.
  EXPECT_EQ(requests[1]["body"], "(" + std::to_string(deep.size()) + " bytes)");
  EXPECT_EQ(requests[3]["body"]["pin"], "***");
}

// One refused request. An empty body means that it is sent as GET, anything else as POST, so a
// case for a POST route needs a body even when the fault lies in its path.
struct BadInput {
  const char* name;
  std::string target;  // raw request target
  std::string body;
  int status;
  const char* code;
};

// Test names carry the case name, not the bytes of the case.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// Joins the backend fixture with the parameter interface, so that each case runs against a backend
// of its own.
class BadInputTest : public BackendTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, IsRefusedClearlyAndTheServerGoesOn) {
  const auto& c = GetParam();
  const Session owner = signInOwner();
  std::string target = c.target;
  // The cases are built before any backend runs, so they hold a placeholder for the store id. Each
  // round replaces one occurrence; 7 is the length of "{store}".
  for (auto pos = target.find("{store}"); pos != std::string::npos; pos = target.find("{store}")) {
    target.replace(pos, 7, owner.storeId);
  }
  // The request bypasses the api helper, since the cases give the whole target, including /api/v1.
  httplib::Client raw("127.0.0.1", backend->port());
  const httplib::Headers headers = {{"Authorization", "Bearer " + owner.access}};
  auto r = c.body.empty() ? raw.Get(target, headers) : raw.Post(target, headers, c.body, "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, c.status) << r->body;
  // Parsing with exceptions off turns an unreadable answer into a value that is not an object. The
  // next check then fails with the body printed, instead of the test ending in an exception.
  const Json body = Json::parse(r->body, nullptr, false);
  ASSERT_TRUE(body.is_object()) << r->body;
  EXPECT_EQ(body["error"]["code"], c.code);
  // Still serving, and nothing was written by the refused request.
  EXPECT_EQ(as(owner, "GET", "/stores/" + owner.storeId + "/customers").data()["customers"].size(), 0u);
}

// A list is valid JSON but still refused, as a body must be an object. Dots are judged after
// decoding, so "%2E%2e" and ".%2E" count as ".." too. An encoded slash, question mark, hash or
// percent sign is refused and not taken as part of an id. The name given to each case becomes the
// test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Requests, BadInputTest,
    ::testing::Values(
        BadInput{"MalformedJson", "/api/v1/stores/{store}/customers", R"({"name": "A",)", 400, "INVALID_JSON"},
        BadInput{"ListBody", "/api/v1/stores/{store}/customers", R"([{"name": "A"}])", 400, "INVALID_JSON"},
        BadInput{"DeepNesting", "/api/v1/stores/{store}/customers",
                 R"({"name":"A","notes":)" + std::string(10000, '[') + std::string(10000, ']') + "}", 400,
                 "INVALID_JSON"},
        BadInput{"TooLarge", "/api/v1/stores/{store}/customers",
                 R"({"name":")" + std::string(5 * 1024 * 1024, 'a') + R"("})", 413, "PAYLOAD_TOO_LARGE"},
        BadInput{"EncodedSlash", "/api/v1/stores/{store}%2Fx/customers", "", 400, "INVALID_PATH"},
        BadInput{"EncodedQuestionMark", "/api/v1/stores/{store}%3F/customers", "", 400, "INVALID_PATH"},
        BadInput{"EncodedHash", "/api/v1/stores/{store}%23/customers", "", 400, "INVALID_PATH"},
        BadInput{"EncodedPercent", "/api/v1/stores/{store}%25/customers", "", 400, "INVALID_PATH"},
        BadInput{"BrokenEscape", "/api/v1/stores/{store}%G1/customers", "", 400, "INVALID_PATH"},
        BadInput{"NotUtf8", "/api/v1/stores/{store}/customers/%FF%FE", "", 400, "INVALID_PATH"},
        BadInput{"EmptySegment", "/api/v1/stores//customers", "", 400, "INVALID_PATH"},
        BadInput{"DotSegment", "/api/v1/stores/{store}/customers/.", "", 400, "INVALID_PATH"},
        BadInput{"DotDotSegment", "/api/v1/stores/{store}/passports/..", R"({"model":"A14"})", 400, "INVALID_PATH"},
        BadInput{"DotDotMidPath", "/api/v1/stores/{store}/../customers", "", 400, "INVALID_PATH"},
        BadInput{"EncodedDot", "/api/v1/stores/{store}/passports/%2e", R"({"model":"A14"})", 400, "INVALID_PATH"},
        BadInput{"EncodedDotDot", "/api/v1/stores/{store}/passports/%2E%2e", R"({"model":"A14"})", 400,
                 "INVALID_PATH"},
        BadInput{"HalfEncodedDotDot", "/api/v1/stores/{store}/passports/.%2E", R"({"model":"A14"})", 400,
                 "INVALID_PATH"},
        BadInput{"PageZero", "/api/v1/stores/{store}/customers?page=0", "", 400, "INVALID_QUERY"},
        BadInput{"LimitNotANumber", "/api/v1/stores/{store}/customers?limit=ten", "", 400, "INVALID_QUERY"},
        BadInput{"NoSuchRoute", "/api/v1/stores/{store}/nothing-here", "", 404, "NOT_FOUND"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the refused escapes above: a space does not affect how the path is split, so
// it is decoded and kept.
TEST_F(OperationsTest, AnEncodedSpaceInAnIdIsJustPartOfTheId) {
  const Session owner = signInOwner();
  const Answer a =
      as(owner, "PUT", "/stores/" + owner.storeId + "/passports/IMEI%20ONE", {{"model", "A14"}});
  // The PUT creates the passport under the id in the path, hence 201. The answer gives that id
  // decoded, with a real space.
  ASSERT_EQ(a.status, 201) << a.body.dump();
  EXPECT_EQ(a.data()["id"], "IMEI ONE");
}

}  // namespace
}  // namespace qiro::devbackend::testing
