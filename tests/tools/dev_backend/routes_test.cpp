// Every route of the API against the same checks: the happy path, a
// required field left out, a field of the wrong type, an unknown id in the
// path, no token and an expired token. Placeholders in braces ({store},
// {product}, ...) name records the fixture creates when a row first uses
// them; {unknown} is an id nobody has.
#include <map>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using namespace std::chrono_literals;

// One row of the table. Its defaults also choose the checks: an empty missing, mistyped,
// unknownPath or badQueryPath skips that check, so a row that sets just name, method and path,
// like Profile, gets the two token checks and the happy path. Rows use designated initializers,
// which must follow the order of declaration, so a field moved here has to move in the rows too.
struct RouteCase {
  std::string name;
  std::string method;
  std::string path;
  // Strings inside it may hold placeholders at any depth; they are filled before anything is sent.
  Json body;                 // null: no body
  int status = 200;          // of the happy path
  // When false, the two 401 checks are skipped and the happy path goes out without a token. The
  // other refusals are sent with the owner's token either way.
  bool bearer = true;        // needs a token
  std::string missing;       // a required top-level field to leave out
  std::string mistyped;      // a field to send with `wrongValue`
  // Used when mistyped is set. The type alone should make it wrong: SetPin sends the number 2468
  // where its valid body has the string "2468".
  Json wrongValue;
  // Its other placeholders are filled as usual, so /stores/{store}/products/{unknown} pairs a real
  // store with an id that does not exist, and the 404 is about the product.
  std::string unknownPath;   // the path with an unknown id
  std::string badQueryPath;  // the path with a query the route refuses
  // Sent with every request of the row, refusals included, such as the confirmation header of
  // DeleteAccount.
  httplib::Headers headers;
};

// Test names carry the case name, not the bytes of the case.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

// Runs one row per test on a backend started for it, so what one route creates or deletes does not
// reach the next row. The test gives each path and body to fill, fill asks value for each
// placeholder, and value calls make the first time a name turns up.
class RouteTableTest : public BackendTest, public ::testing::WithParamInterface<RouteCase> {
 protected:
  void SetUp() override {
    // Two sign-ins of the same owner around a clock step. Access tokens last 600 seconds and the
    // clock moves 601, so the first token is one second past its end while the second is fresh.
    // With both sign-ins before the step, owner would be expired as well.
    start(Options{.accessTokenLifetime = std::chrono::seconds(600)});
    expired = signInOwner();
    clock->advance(601s);
    owner = signInOwner();
  }

  Answer send(const std::string& path, const Json& body, const std::string& token) {
    // Method and extra headers come from the row, so the checks differ just in path, body and
    // token. Without a token the store id is left out too, as from a client that is not signed in.
    const auto& c = GetParam();
    return api->call(c.method, path, body, token, token.empty() ? "" : owner.storeId, c.headers);
  }

  // The value a placeholder stands for, made on first use.
  std::string value(const std::string& name) {
    // Remembering the result ties a name to one record within a test: {product} gives the same id
    // in the path and in the body, and an unknownPath filled later reuses what is there.
    if (auto it = made.find(name); it != made.end()) return it->second;
    // make may call value again for another name, as credit does for customer, so the map can gain
    // other entries before this one is stored.
    const std::string v = make(name);
    made[name] = v;
    return v;
  }

  // Turns a placeholder name into an id or a token, mostly through the API itself, so a broken
  // create route also fails the rows that depend on its record. A new placeholder needs a branch
  // here.
  std::string make(const std::string& name) {
    const std::string& s = owner.storeId;
    // Posts as the owner and takes the id from the answer, not from the body sent, so it serves
    // records that bring an id, like inv-fixture, and those that do not. A status of 300 or more
    // is reported under the placeholder's name before the id is read.
    const auto created = [&](const std::string& method, const std::string& path, const Json& body) {
      const Answer a = as(owner, method, path, body);
      EXPECT_LT(a.status, 300) << name << ": " << a.body.dump();
      return a.data()["id"].get<std::string>();
    };
    if (name == "store") return s;
    // Shaped like a UUID, so a route that looks at the form of an id still gets as far as looking
    // the record up.
    if (name == "unknown") return "3f2b8c1e-0000-4000-8000-000000000000";
    // Belongs to the second sign-in. The happy paths of Refresh and Logout send it, one more
    // reason for them to run after the other checks.
    if (name == "refresh") return owner.refresh;
    if (name == "pinChecked") {
      // Made for its effect on the server, a PIN check that passes, rather than for a text to
      // insert.
      EXPECT_EQ(as(owner, "POST", "/auth/verify-pin", {{"pin", demo::kOwnerPin}}).data()["valid"], true);
      return "";
    }
    if (name == "product") {
      // A stock of ten covers the rows that take some away, such as CreateSale with its quantity
      // of 2.
      return created("POST", "/stores/" + s + "/products",
                     {{"customName", "Fixture product"}, {"costPrice", 100}, {"sellingPrice", 150}, {"quantity", 10}});
    }
    if (name == "customer") {
      return created("POST", "/stores/" + s + "/customers", {{"storeId", s}, {"name", "Fixture customer"}});
    }
    if (name == "credit") {
      // The customer comes through value and not make, so CreditPayment, whose row names both
      // {credit} and {customer}, pays for the customer who owes: 400 of the 1000 lent here.
      return created("POST", "/stores/" + s + "/credits", {{"customerId", value("customer")}, {"amount", 1000}});
    }
    if (name == "sale") {
      // A loose line without a storeProductId, so a sale to refund can be made without creating a
      // product first.
      return created("POST", "/sales",
                     {{"storeId", s},
                      {"localId", "fixture-sale"},
                      {"items", {{{"itemName", "Loose item"}, {"quantity", 1}, {"unitPrice", 700}}}}});
    }
    if (name == "iou") return created("POST", "/stores/" + s + "/change-ious", {{"amount", 500}, {"code", "4321"}});
    if (name == "invoice") {
      // An invoice without lines is enough here, as the row that uses it just settles it.
      return created("POST", "/stores/" + s + "/invoices",
                     {{"id", "inv-fixture"}, {"number", "INV-0001"}, {"items", Json::array()}});
    }
    if (name == "expense") return created("POST", "/expenses", {{"storeId", s}, {"amount", 2000}});
    if (name == "service") {
      return created("POST", "/stores/" + s + "/services", {{"id", "svc-fixture"}, {"name", "Unlocking"}});
    }
    if (name == "verification") {
      // The number has to match the one written in the VerifyPhone row, which sends it together
      // with this verification id.
      return api->call("POST", "/auth/register/verify-phone/send-code", {{"phone", "+237699000001"}})
          .data()["verificationId"];
    }
    // Two stages of one sign-up: setup stops once the phone is verified, which is where SetPin
    // begins, and pinSetup goes on to set a PIN, which is where CompleteSetup begins. Each stage
    // uses its own phone number, so neither disturbs the other or the number of {verification}.
    if (name == "setup" || name == "pinSetup") {
      const std::string phone = name == "setup" ? "+237699000002" : "+237699000003";
      const std::string id =
          api->call("POST", "/auth/register/verify-phone/send-code", {{"phone", phone}}).data()["verificationId"];
      // The code is the same fixed one that the VerifyPhone row sends, so no message has to be
      // read to get it.
      const std::string token = api->call("POST", "/auth/register/verify-phone",
                                          {{"phone", phone}, {"verificationId", id}, {"code", "123456"}})
                                    .data()["setupToken"];
      if (name == "setup") return token;
      // The answer to set-pin carries a setupToken again, and it is that one, not the token sent
      // in, that CompleteSetup gets.
      return api->call("POST", "/auth/set-pin", {{"setupToken", token}, {"pin", "2468"}}).data()["setupToken"];
    }
    if (name == "reset") {
      // Same two calls as a sign-up, but for the demo owner's existing number and with the purpose
      // "reset". The resulting token lets the ResetPin row choose a new PIN.
      const std::string id = api->call("POST", "/auth/register/verify-phone/send-code",
                                       {{"phone", demo::kOwnerPhone}, {"purpose", "reset"}})
                                 .data()["verificationId"];
      return api->call("POST", "/auth/register/verify-phone",
                       {{"phone", demo::kOwnerPhone}, {"verificationId", id}, {"code", "123456"}})
          .data()["setupToken"];
    }
    if (name == "firstLogin") {
      // Added directly on the backend object instead of through a route. Logging in with the PIN
      // given here then answers with a firstLoginToken, which SalespersonSetPin exchanges for a
      // PIN of the person's own.
      backend->addSalesperson(s, "new@qiro.test", "New Hire", "1111", true, {});
      return api->call("POST", "/auth/salesperson/login", {{"email", "new@qiro.test"}, {"pin", "1111"}})
          .data()["firstLoginToken"];
    }
    // A misspelt placeholder fails the test by name. Returning the name lets the rest of the row
    // run on instead of stopping here.
    ADD_FAILURE() << "unknown placeholder " << name;
    return name;
  }

  // Replaces the placeholders in a copy of the text, from left to right. With the store id "s1",
  // "/stores/{store}/jobs" has its brace at 8 and the closing one at 14, so seven characters give
  // way to two and the search goes on from 10.
  std::string fill(std::string text) {
    for (auto open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
      const auto close = text.find('}', open);
      // An opening brace that is never closed stays in the text as it is.
      if (close == std::string::npos) break;
      const std::string v = value(text.substr(open + 1, close - open - 1));
      text.replace(open, close - open + 1, v);
      // Steps over the inserted value, so braces inside it are not taken for placeholders and the
      // loop always moves forward.
      open += v.size();
    }
    return text;
  }

  // Returns a copy with placeholders replaced in each string value, however deep, as in the items
  // of CreateSale. Object keys are left alone, and numbers, booleans and null come back unchanged,
  // so a row without a body still has none afterwards.
  Json fill(const Json& j) {
    // Hands over a std::string and so picks the other overload; passing j itself would call this
    // one again without end.
    if (j.is_string()) return fill(j.get<std::string>());
    if (j.is_object() || j.is_array()) {
      Json out = j;
      // Iterating over an object yields its values, so one loop serves objects and arrays alike.
      for (auto& item : out) item = fill(Json(item));
      return out;
    }
    return j;
  }

  // Kept for its access token alone, which is past its lifetime by the time a test body runs.
  Session expired;
  Session owner;
  // Placeholder name to value. It starts empty for each row, since every test gets its own fixture
  // object.
  std::map<std::string, std::string> made;
};

// Sends one request in several versions, each spoiled in a single way, and the unspoiled one at
// the end. As path and body are otherwise complete, the status, code and field in a refusal can be
// put down to that one change.
TEST_P(RouteTableTest, AnswersAsTheClientExpects) {
  const RouteCase& c = GetParam();
  // Filled once before the checks, so records exist from the start and the refusals and the happy
  // path speak of the same ones.
  const std::string path = fill(c.path);
  const Json body = fill(c.body);

  if (c.bearer) {
    // The body is valid here, so a 401 shows that the token is asked for even when nothing else is
    // wrong.
    const Answer none = send(path, body, "");
    EXPECT_EQ(none.status, 401);
    EXPECT_EQ(none.code(), "missing_token");
    // Same owner and same request as the happy path, with a token that differs by its age. The
    // separate code tells a client to refresh, not to sign in from nothing.
    const Answer old = send(path, body, expired.access);
    EXPECT_EQ(old.status, 401);
    EXPECT_EQ(old.code(), "token_expired");
  }
  if (!c.missing.empty()) {
    // Works on a copy, as the later checks need the whole body. Erasing by key throws unless the
    // body is an object, so a row that sets missing must also have a body.
    Json without = body;
    without.erase(c.missing);
    const Answer a = send(path, without, owner.access);
    EXPECT_EQ(a.status, 400) << a.body.dump();
    EXPECT_EQ(a.code(), "MISSING_FIELD");
    // The error has to name the field as well, so a complaint about some other field does not
    // pass.
    EXPECT_EQ(a.body["error"]["field"], c.missing);
  }
  if (!c.mistyped.empty()) {
    Json wrong = body;
    // Replaces the field, or adds it if the body lacks it: UpdateProduct sends no tracksStock of
    // its own, and here gets one holding "yes".
    wrong[c.mistyped] = c.wrongValue;
    const Answer a = send(path, wrong, owner.access);
    EXPECT_EQ(a.status, 400) << a.body.dump();
    EXPECT_EQ(a.code(), "INVALID_FIELD");
    EXPECT_EQ(a.body["error"]["field"], c.mistyped);
  }
  if (!c.unknownPath.empty()) {
    // Sent with the complete body, so a route that checks fields first has nothing to refuse
    // before it reaches the id.
    const Answer a = send(fill(c.unknownPath), body, owner.access);
    EXPECT_EQ(a.status, 404) << a.body.dump();
    EXPECT_EQ(a.code(), "NOT_FOUND");
  }
  if (!c.badQueryPath.empty()) {
    // The path is valid apart from its query, for example page=0 in PullProducts or the absent
    // storeId in PullSales.
    const Answer a = send(fill(c.badQueryPath), body, owner.access);
    EXPECT_EQ(a.status, 400) << a.body.dump();
    EXPECT_EQ(a.code(), "INVALID_QUERY");
  }
  // Last: the happy path may use up what the refusals above needed.
  const Answer a = send(path, body, c.bearer ? owner.access : "");
  // The exact status counts, not just success: rows that create something expect 201, while the
  // default is 200.
  EXPECT_EQ(a.status, c.status) << a.body.dump();
  // Even routes that delete something must answer with a data member. contains is false for a body
  // that is not an object, so an empty answer fails here without throwing.
  EXPECT_TRUE(a.body.contains("data")) << a.body.dump();
}

// One fixed instant in UTC for rows that send a date as text. It does not follow the test clock.
const Json kAt = "2024-05-01T10:00:00.000Z";

// Builds the table, one row for each route and method, grouped by subject. A new route needs a row
// here, plus a branch in make if it depends on a record no placeholder covers yet. Rows hold
// placeholders and not ids because the table is built outside any fixture, before there is a
// backend to ask.
std::vector<RouteCase> routeCases() {
  // Differs from the numbers used by {verification}, {setup} and {pinSetup}, which end in 1, 2 and
  // 3.
  const Json phone = "+237699000000";
  // A required field goes in missing, and mistyped may name the same field or an optional one.
  // Routes that take the store from the query, like PullSales, test its absence with badQueryPath;
  // those with the store in the path use unknownPath.
  return {
      // accounts
      {.name = "CheckPhone", .method = "POST", .path = "/auth/register/check-phone", .body = {{"phone", phone}},
       .bearer = false, .missing = "phone", .mistyped = "phone", .wrongValue = 42},
      {.name = "SendCode", .method = "POST", .path = "/auth/register/verify-phone/send-code",
       .body = {{"phone", phone}, {"purpose", "signup"}}, .bearer = false, .missing = "phone",
       .mistyped = "purpose", .wrongValue = 1},
      {.name = "VerifyPhone", .method = "POST", .path = "/auth/register/verify-phone",
       .body = {{"phone", "+237699000001"}, {"verificationId", "{verification}"}, {"code", "123456"}},
       .bearer = false, .missing = "code", .mistyped = "code", .wrongValue = 123456},
      {.name = "SetPin", .method = "POST", .path = "/auth/set-pin", .body = {{"setupToken", "{setup}"}, {"pin", "2468"}},
       .bearer = false, .missing = "pin", .mistyped = "pin", .wrongValue = 2468},
      {.name = "CompleteSetup", .method = "POST", .path = "/auth/complete-setup",
       .body = {{"setupToken", "{pinSetup}"}, {"fullName", "Jean Fotso"}, {"email", "jean@qiro.test"},
                {"storeCategory", "hardware"}, {"storeName", "Quincaillerie"}, {"storeCity", "Kribi"}},
       .status = 201, .bearer = false, .missing = "storeName", .mistyped = "fullName", .wrongValue = Json::array()},
      {.name = "LoginRequest", .method = "POST", .path = "/auth/login/request", .body = {{"phone", demo::kOwnerPhone}},
       .bearer = false, .missing = "phone", .mistyped = "phone", .wrongValue = true},
      {.name = "Login", .method = "POST", .path = "/auth/login",
       .body = {{"phone", demo::kOwnerPhone}, {"pin", demo::kOwnerPin}}, .bearer = false, .missing = "pin",
       .mistyped = "pin", .wrongValue = 1234},
      {.name = "ResetPin", .method = "POST", .path = "/auth/reset-pin", .body = {{"setupToken", "{reset}"}, {"pin", "9999"}},
       .bearer = false, .missing = "setupToken", .mistyped = "pin", .wrongValue = 1},
      {.name = "SalespersonLookup", .method = "POST", .path = "/auth/salesperson/lookup",
       .body = {{"email", demo::kSalespersonEmail}}, .bearer = false, .missing = "email", .mistyped = "email",
       .wrongValue = Json::array()},
      {.name = "SalespersonLogin", .method = "POST", .path = "/auth/salesperson/login",
       .body = {{"email", demo::kSalespersonEmail}, {"pin", demo::kSalespersonPin}}, .bearer = false,
       .missing = "pin", .mistyped = "email", .wrongValue = 5},
      {.name = "SalespersonSetPin", .method = "POST", .path = "/auth/salesperson/set-pin",
       .body = {{"firstLoginToken", "{firstLogin}"}, {"pin", "2222"}}, .bearer = false, .missing = "firstLoginToken",
       .mistyped = "pin", .wrongValue = Json::object()},
      {.name = "Refresh", .method = "POST", .path = "/auth/refresh", .body = {{"refreshToken", "{refresh}"}},
       .bearer = false, .missing = "refreshToken", .mistyped = "refreshToken", .wrongValue = 5},
      {.name = "Logout", .method = "POST", .path = "/auth/logout", .body = {{"refreshToken", "{refresh}"}},
       .missing = "refreshToken", .mistyped = "refreshToken", .wrongValue = Json::object()},
      {.name = "Profile", .method = "GET", .path = "/auth/profile"},
      {.name = "UpdateProfile", .method = "PATCH", .path = "/auth/profile",
       .body = {{"fullName", "Ada Owner"}, {"email", nullptr}}, .missing = "fullName", .mistyped = "fullName",
       .wrongValue = 5},
      {.name = "VerifyPin", .method = "POST", .path = "/auth/verify-pin", .body = {{"pin", demo::kOwnerPin}},
       .missing = "pin", .mistyped = "pin", .wrongValue = 1234},
      {.name = "ChangePin", .method = "POST", .path = "/auth/change-pin",
       .body = {{"currentPin", demo::kOwnerPin}, {"newPin", "9753"}}, .missing = "newPin", .mistyped = "currentPin",
       .wrongValue = Json::array()},
      // Deletion follows a PIN check that passed ({pinChecked} makes one).
      {.name = "DeleteAccount", .method = "DELETE", .path = "/account/delete{pinChecked}",
       .headers = {{"X-Confirm-Delete", "true"}}},
      // shell and stores
      {.name = "Health", .method = "GET", .path = "/health", .bearer = false},
      {.name = "AppVersion", .method = "GET", .path = "/app/version", .bearer = false},
      {.name = "MyStores", .method = "GET", .path = "/stores/mine"},
      {.name = "CreateStore", .method = "POST", .path = "/stores",
       .body = {{"name", "Boutique Kribi"}, {"category", "general"}, {"city", "Kribi"}}, .status = 201,
       .missing = "name", .mistyped = "city", .wrongValue = 3},
      {.name = "UpdateStore", .method = "PATCH", .path = "/stores/{store}", .body = {{"businessType", "hybrid"}},
       .mistyped = "businessType", .wrongValue = 2, .unknownPath = "/stores/{unknown}"},
      {.name = "Employees", .method = "GET", .path = "/stores/{store}/employees",
       .unknownPath = "/stores/{unknown}/employees"},
      {.name = "Notifications", .method = "GET", .path = "/notifications?filter=unread",
       .badQueryPath = "/notifications?filter=everything"},
      {.name = "Recovery", .method = "POST", .path = "/sync/recovery",
       .body = {{"entityType", "sale"}, {"operation", "create"}, {"localId", "s-1"}, {"payload", {{"a", 1}}},
                {"attempts", 3}, {"storeId", "{store}"}},
       .status = 201, .missing = "localId", .mistyped = "attempts", .wrongValue = "3"},
      // products and stock
      {.name = "PullProducts", .method = "GET", .path = "/stores/{store}/products?page=1&limit=500",
       .unknownPath = "/stores/{unknown}/products", .badQueryPath = "/stores/{store}/products?page=0&limit=500"},
      {.name = "CreateProduct", .method = "POST", .path = "/stores/{store}/products",
       .body = {{"customName", "Itel A70"}, {"costPrice", 40000}, {"sellingPrice", 52000}, {"quantity", 3},
                {"lowStockThreshold", 2}, {"tracksStock", true}, {"category", "phones"}},
       .status = 201, .missing = "sellingPrice", .mistyped = "costPrice", .wrongValue = "cheap",
       .unknownPath = "/stores/{unknown}/products"},
      {.name = "UpdateProduct", .method = "PUT", .path = "/stores/{store}/products/{product}",
       .body = {{"customName", "Fixture product"}, {"sellingPrice", 180}}, .mistyped = "tracksStock",
       .wrongValue = "yes", .unknownPath = "/stores/{store}/products/{unknown}"},
      {.name = "DeleteProduct", .method = "DELETE", .path = "/stores/{store}/products/{product}",
       .unknownPath = "/stores/{store}/products/{unknown}"},
      {.name = "Restock", .method = "POST", .path = "/stores/{store}/products/{product}/restock",
       .body = {{"addQuantity", 3}, {"note", "delivery"}}, .status = 201, .missing = "addQuantity",
       .mistyped = "addQuantity", .wrongValue = "3", .unknownPath = "/stores/{store}/products/{unknown}/restock"},
      {.name = "StockMovements", .method = "POST", .path = "/stores/{store}/stock-movements",
       .body = {{"movements",
                 {{{"id", "sale_x_1"}, {"productId", "{product}"}, {"delta", -1}, {"reason", "sale"},
                   {"createdAt", kAt}}}}},
       .status = 201, .missing = "movements", .mistyped = "movements", .wrongValue = Json::object(),
       .unknownPath = "/stores/{unknown}/stock-movements"},
      {.name = "GetAttributes", .method = "GET", .path = "/stores/{store}/products/{product}/product-attributes",
       .unknownPath = "/stores/{store}/products/{unknown}/product-attributes"},
      {.name = "PutAttributes", .method = "PUT", .path = "/stores/{store}/products/{product}/product-attributes",
       .body = {{"categoryId", "phones"}, {"attributes", {{"color", "black"}}}}, .missing = "attributes",
       .mistyped = "attributes", .wrongValue = "black",
       .unknownPath = "/stores/{store}/products/{unknown}/product-attributes"},
      {.name = "PutUnit", .method = "PUT", .path = "/stores/{store}/products/{product}/units/unit-1",
       .body = {{"id", "unit-1"}, {"imei", "356938035643809"}, {"costPrice", 60000}, {"sellingPrice", 75000},
                {"attributes", {{"storage", "64GB"}}}, {"status", "in_stock"}},
       .status = 201, .mistyped = "costPrice", .wrongValue = "x",
       .unknownPath = "/stores/{store}/products/{unknown}/units/unit-1"},
      {.name = "PullUnits", .method = "GET", .path = "/stores/{store}/units?page=1&limit=500",
       .unknownPath = "/stores/{unknown}/units"},
      // sales and expenses
      {.name = "PullSales", .method = "GET", .path = "/sales?storeId={store}&page=1&limit=500",
       .badQueryPath = "/sales?page=1&limit=500"},
      {.name = "CreateSale", .method = "POST", .path = "/sales",
       .body = {{"storeId", "{store}"}, {"salespersonId", nullptr},
                {"items", {{{"storeProductId", "{product}"}, {"itemName", "Fixture product"}, {"quantity", 2},
                            {"unitPrice", 150}, {"costPrice", 100}}}},
                {"discountAmount", 0}, {"discountType", "percent"}, {"customerName", nullptr},
                {"paymentMethod", "cash"}, {"paymentNote", nullptr}, {"belowMinAmount", 0}, {"localId", "sale-2"}},
       .status = 201, .missing = "localId", .mistyped = "items", .wrongValue = "x"},
      {.name = "Refund", .method = "POST", .path = "/sales/{sale}/refund",
       .body = {{"storeId", "{store}"}, {"refundId", "refund-1"}, {"reason", "broken"}, {"restock", true},
                {"refundedAt", kAt}},
       .status = 201, .missing = "refundId", .mistyped = "restock", .wrongValue = "yes",
       .unknownPath = "/sales/{unknown}/refund"},
      {.name = "PullExpenses", .method = "GET", .path = "/expenses?storeId={store}", .badQueryPath = "/expenses"},
      {.name = "CreateExpense", .method = "POST", .path = "/expenses",
       .body = {{"storeId", "{store}"}, {"category", "rent"}, {"description", "May"}, {"amount", 50000},
                {"expenseDate", kAt}},
       .status = 201, .missing = "amount", .mistyped = "amount", .wrongValue = "50000"},
      {.name = "UpdateExpense", .method = "PUT", .path = "/expenses/{expense}",
       .body = {{"category", "rent"}, {"description", "June"}, {"amount", 55000}}, .mistyped = "amount",
       .wrongValue = "x", .unknownPath = "/expenses/{unknown}"},
      {.name = "DeleteExpense", .method = "DELETE", .path = "/expenses/{expense}", .unknownPath = "/expenses/{unknown}"},
      // customers, credits, change IOUs
      {.name = "PullCustomers", .method = "GET", .path = "/stores/{store}/customers",
       .unknownPath = "/stores/{unknown}/customers"},
      {.name = "CreateCustomer", .method = "POST", .path = "/stores/{store}/customers",
       .body = {{"storeId", "{store}"}, {"name", "Mireille"}, {"phone", "+237677777777"}}, .status = 201,
       .missing = "name", .mistyped = "phone", .wrongValue = 6, .unknownPath = "/stores/{unknown}/customers"},
      {.name = "UpdateCustomer", .method = "PATCH", .path = "/stores/{store}/customers/{customer}",
       .body = {{"storeId", "{store}"}, {"name", "Mireille N."}, {"phone", nullptr}, {"email", nullptr},
                {"address", "Akwa"}, {"birthday", nullptr}, {"notes", "pays on Fridays"}},
       .mistyped = "notes", .wrongValue = 7, .unknownPath = "/stores/{store}/customers/{unknown}"},
      {.name = "PullCredits", .method = "GET", .path = "/stores/{store}/credits",
       .unknownPath = "/stores/{unknown}/credits"},
      {.name = "CreateCredit", .method = "POST", .path = "/stores/{store}/credits",
       .body = {{"storeId", "{store}"}, {"customerId", "{customer}"}, {"employeeId", nullptr}, {"amount", 5000},
                {"description", "rice"}, {"date", kAt}},
       .status = 201, .missing = "customerId", .mistyped = "amount", .wrongValue = "5000",
       .unknownPath = "/stores/{unknown}/credits"},
      {.name = "CreditPayment", .method = "POST", .path = "/stores/{store}/credits/{credit}/payments",
       .body = {{"storeId", "{store}"}, {"creditTransactionId", "local-credit"}, {"customerId", "{customer}"},
                {"amountPaid", 400}, {"paymentMethod", "momo_mtn"}, {"notes", nullptr},
                {"collectedByEmployeeId", nullptr}, {"date", kAt}},
       .status = 201, .missing = "amountPaid", .mistyped = "amountPaid", .wrongValue = "400",
       .unknownPath = "/stores/{store}/credits/{unknown}/payments"},
      {.name = "PullChangeIous", .method = "GET", .path = "/stores/{store}/change-ious",
       .unknownPath = "/stores/{unknown}/change-ious"},
      {.name = "CreateChangeIou", .method = "POST", .path = "/stores/{store}/change-ious",
       .body = {{"storeId", "{store}"}, {"customerName", "Ali"}, {"customerId", nullptr}, {"amount", 150},
                {"code", "0042"}, {"issuedByEmployeeId", nullptr}, {"saleId", nullptr}, {"issuedAt", kAt}},
       .status = 201, .missing = "code", .mistyped = "amount", .wrongValue = "x",
       .unknownPath = "/stores/{unknown}/change-ious"},
      {.name = "SettleChangeIou", .method = "PATCH", .path = "/stores/{store}/change-ious/{iou}/settle",
       .body = {{"settledByEmployeeId", nullptr}, {"settledAt", kAt}}, .mistyped = "settledAt", .wrongValue = 5,
       .unknownPath = "/stores/{store}/change-ious/{unknown}/settle"},
      // invoices
      {.name = "PullInvoices", .method = "GET", .path = "/stores/{store}/invoices?limit=500",
       .unknownPath = "/stores/{unknown}/invoices"},
      {.name = "CreateInvoice", .method = "POST", .path = "/stores/{store}/invoices",
       .body = {{"id", "inv-2"}, {"number", "INV-0002"}, {"customerId", nullptr}, {"customerName", "Ali"},
                {"subtotal", 1000}, {"discountAmount", 0}, {"taxAmount", 0}, {"grandTotal", 1000},
                {"paymentMethod", "cash"}, {"status", "unpaid"}, {"issuedAt", kAt},
                {"items", {{{"id", "inv-2_1"}, {"productId", nullptr}, {"itemName", "Repair"}, {"quantity", 1},
                            {"unitPrice", 1000}, {"totalPrice", 1000}}}}},
       .status = 201, .missing = "number", .mistyped = "items", .wrongValue = Json::object(),
       .unknownPath = "/stores/{unknown}/invoices"},
      {.name = "SettleInvoice", .method = "PATCH", .path = "/stores/{store}/invoices/{invoice}",
       .body = {{"action", "settle"}, {"saleId", nullptr}, {"settledAt", kAt}}, .missing = "action",
       .mistyped = "action", .wrongValue = 1, .unknownPath = "/stores/{store}/invoices/{unknown}"},
      // passports and swaps
      {.name = "PullPassports", .method = "GET", .path = "/stores/{store}/passports?page=1&limit=500",
       .unknownPath = "/stores/{unknown}/passports"},
      {.name = "PutPassport", .method = "PUT", .path = "/stores/{store}/passports/356938035643809",
       .body = {{"imei", "356938035643809"}, {"unitId", "unit-1"}, {"productId", "{product}"}, {"model", "A14"},
                {"saleDate", 1700000000000LL}, {"warrantyMonths", 6}, {"condition", Json::object()},
                {"history", Json::array()}},
       .status = 201, .mistyped = "warrantyMonths", .wrongValue = "6",
       .unknownPath = "/stores/{unknown}/passports/356938035643809"},
      {.name = "PullSwaps", .method = "GET", .path = "/stores/{store}/swaps?limit=500",
       .unknownPath = "/stores/{unknown}/swaps"},
      {.name = "CreateSwap", .method = "POST", .path = "/stores/{store}/swaps",
       .body = {{"id", "swap-1"}, {"swapType", "upgrade"}, {"incomingImei", "356938035643800"}, {"incomingValue", 40000},
                {"outgoingPrice", 60000}, {"cashDifference", 20000}, {"direction", "upgrade"},
                {"valuation", {{"base", 45000}}}, {"createdAt", 1700000000000LL}},
       .status = 201, .missing = "id", .mistyped = "valuation", .wrongValue = "high",
       .unknownPath = "/stores/{unknown}/swaps"},
      // categories, services, jobs, members
      {.name = "Categories", .method = "GET", .path = "/stores/{store}/categories",
       .unknownPath = "/stores/{unknown}/categories"},
      {.name = "PutCategory", .method = "PUT", .path = "/stores/{store}/categories/tpl-1",
       .body = {{"id", "tpl-1"}, {"template", {{"id", "tpl-1"}, {"nameEn", "Phones"}}}, {"sortOrder", 1}},
       .status = 201, .missing = "template", .mistyped = "sortOrder", .wrongValue = "1",
       .unknownPath = "/stores/{unknown}/categories/tpl-1"},
      {.name = "DeleteCategory", .method = "DELETE", .path = "/stores/{store}/categories/tpl-1",
       .unknownPath = "/stores/{unknown}/categories/tpl-1"},
      {.name = "PullServices", .method = "GET", .path = "/stores/{store}/services?limit=500",
       .unknownPath = "/stores/{unknown}/services"},
      {.name = "PutService", .method = "POST", .path = "/stores/{store}/services",
       .body = {{"id", "svc-2"}, {"name", "Screen repair"}, {"description", nullptr}, {"price", 15000},
                {"durationMinutes", 60}, {"category", "repair"}, {"isActive", true}},
       .status = 201, .missing = "name", .mistyped = "price", .wrongValue = "15000",
       .unknownPath = "/stores/{unknown}/services"},
      {.name = "DeleteService", .method = "DELETE", .path = "/stores/{store}/services/{service}",
       .unknownPath = "/stores/{store}/services/{unknown}"},
      {.name = "PullJobs", .method = "GET", .path = "/stores/{store}/jobs?limit=500",
       .unknownPath = "/stores/{unknown}/jobs"},
      {.name = "PutJob", .method = "POST", .path = "/stores/{store}/jobs",
       .body = {{"id", "job-1"}, {"customerName", "Ali"}, {"label", "Tecno screen"}, {"status", "open"},
                {"discountAmount", 0}, {"completedAt", nullptr},
                {"items", {{{"id", "job-1_1"}, {"itemType", "service"}, {"storeServiceId", "{service}"},
                            {"itemName", "Unlocking"}, {"quantity", 1}, {"unitPrice", 15000}, {"totalPrice", 15000}}}},
                {"payments", {{{"id", "pay-1"}, {"amount", 5000}, {"method", "cash"}, {"paidAt", kAt}}}}},
       .status = 201, .missing = "id", .mistyped = "payments", .wrongValue = "none",
       .unknownPath = "/stores/{unknown}/jobs"},
  };
}

// Each row becomes a test of its own, such as Api/RouteTableTest.AnswersAsTheClientExpects/Login,
// which can be picked with a filter. GoogleTest wants these names unique and made of letters,
// digits and underscores, so a row's name may hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Api, RouteTableTest, ::testing::ValuesIn(routeCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qiro::devbackend::testing
