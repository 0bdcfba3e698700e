// Matching locations against the route table and reading their extras.
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/models/employee_model.h"
#include "core/models/product_model.h"
#include "core/router/route_table.h"
#include "core/utils/clock.h"
#include "support/test_support.h"

namespace qiro::router {
namespace {

using Outcome = ResolvedPage::Outcome;

// Order matters because a literal path can also fit a parameter: "/invoices/new" would match
// "/invoices/:id" with id "new" if that route came first. Matching is case-sensitive and needs the
// leading slash, and parameter values come out percent-decoded, with "t%209" giving "t 9".
TEST(RouteMatching, FirstRouteInTableOrderMatchingTheWholePathWins) {
  struct Case {
    const char* location;
    const char* pattern;  // nullptr: no route
    std::vector<std::pair<std::string, std::string>> params;
  };
  const std::vector<Case> cases = {
      {"/", "/", {}},
      {"/invoices/new", "/invoices/new", {}},
      {"/invoices/payment-details", "/invoices/payment-details", {}},
      {"/invoices/abc", "/invoices/:id", {{"id", "abc"}}},
      {"/inventory", "/inventory", {}},
      {"/inventory/valuation", "/inventory/valuation", {}},
      {"/inventory/p-1/history", "/inventory/:productId/history", {{"productId", "p-1"}}},
      {"/employees/e1", "/employees/:employeeId", {{"employeeId", "e1"}}},
      {"/employees/e1/activity", "/employees/:employeeId/activity", {{"employeeId", "e1"}}},
      {"/support/chat/t%209", "/support/chat/:ticketId", {{"ticketId", "t 9"}}},
      {"/settings/legal/terms", "/settings/legal/terms", {}},
      {"/settings/rejected-items", "/settings/rejected-items", {}},
      {"/salesperson/settings", "/salesperson/settings", {}},
      // A parameter is one non-empty segment.
      {"/inventory//history", nullptr, {}},
      {"/invoices/a/b", nullptr, {}},
      {"/nowhere", nullptr, {}},
      {"/Dashboard", nullptr, {}},
      {"dashboard", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    const auto match = matchRoute(c.location);
    // A null pattern stands for no match; going on would read an empty optional.
    if (!c.pattern) {
      EXPECT_FALSE(match.has_value());
      continue;
    }
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->route->pattern, c.pattern);
    EXPECT_EQ(match->params, c.params);
  }
}

TEST(RouteMatching, PathDropsQueryFragmentAndTrailingSlash) {
  // Dropping the query or fragment can leave a trailing slash, which has to go too:
  // "/inventory/#top" without its fragment is "/inventory/" and ends as "/inventory". The root
  // keeps its slash.
  EXPECT_EQ(pathOf("/inventory?tab=2"), "/inventory");
  EXPECT_EQ(pathOf("/inventory/#top"), "/inventory");
  EXPECT_EQ(pathOf("/"), "/");
  EXPECT_EQ(pathOf("/?x=1"), "/");
  // Shows that resolvePage copes with a query by itself, and that the pattern's id reaches the
  // screen under the name invoiceId.
  EXPECT_EQ(resolvePage("/invoices/abc?from=list", {}).properties.value("invoiceId"), "abc");
}

TEST(RouteMatching, EveryPatternIsReachedByItsOwnPath) {
  // No route is shadowed by an earlier one: a path built from each pattern
  // (parameters filled in) matches that very route.
  for (const RouteDef& route : routeTable()) {
    std::string path(route.pattern);
    // Replaces one parameter a turn, up to the next slash or the end, and stops in the end because
    // "x1" holds no colon: "/employees/:employeeId/activity" becomes "/employees/x1/activity".
    for (std::size_t at; (at = path.find(':')) != std::string::npos;) {
      const std::size_t end = path.find('/', at);
      path.replace(at, end == std::string::npos ? std::string::npos : end - at, "x1");
    }
    SCOPED_TRACE(path);
    const auto match = matchRoute(path);
    ASSERT_TRUE(match.has_value());
    // Compares addresses, not patterns, so routeTable() and matchRoute must hand out the same
    // stored entries.
    EXPECT_EQ(match->route, &route);
    EXPECT_TRUE(route.screen.starts_with("qrc:/Qiro/") && route.screen.ends_with(".qml")) << route.screen;
  }
}

TEST(RoutePages, UnknownPathIsNotFoundWithTheLocation) {
  const ResolvedPage page = resolvePage("/no/such/page", {});
  EXPECT_EQ(page.outcome, Outcome::notFound);
  EXPECT_EQ(page.location, "/no/such/page");
  // No route comes with a page that was not found, so the outcome has to be looked at before route
  // is used.
  EXPECT_EQ(page.route, nullptr);
}

TEST(RoutePages, ChromeWrapsSectionScreensWithTheirSelectedPath) {
  // Pairs a location with its expected chromePath; an empty one means the screen stands without
  // the shared chrome. For "/employees/e1/activity" the path is the location itself with its id,
  // not the route's pattern.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"/pos", "/pos"},
      {"/inventory", "/inventory"},
      {"/change-iou/pending", "/change-iou/pending"},
      {"/employees/e1/activity", "/employees/e1/activity"},
      {"/settings", "/settings"},
      {"/dashboard", ""},  // its own wide layout
      {"/salesperson", ""},
      {"/invoices/new", ""},
  };
  for (const auto& [location, chrome] : cases) {
    SCOPED_TRACE(location);
    const ResolvedPage page = resolvePage(location, {});
    ASSERT_EQ(page.outcome, Outcome::screen);
    EXPECT_EQ(page.chromePath, chrome);
  }
}

TEST(RoutePages, PathParametersAndFixedPropertiesReachTheScreen) {
  const ResolvedPage detail = resolvePage("/invoices/abc", {});
  EXPECT_EQ(detail.route->screen, "qrc:/Qiro/Invoices/InvoiceDetailScreen.qml");
  // Compares the whole map, so a property added to the route would fail here as well.
  EXPECT_EQ(detail.properties, (QVariantMap{{"invoiceId", "abc"}}));

  EXPECT_EQ(resolvePage("/invoices/new", {}).route->screen, "qrc:/Qiro/Invoices/CreateInvoiceScreen.qml");
  EXPECT_EQ(resolvePage("/credits/t7/pay", {}).properties.value("transactionId"), "t7");
  // Paired routes tell their flows apart by a fixed property, with no extra handed in: signup
  // gives false for isResetFlow and reset-pin gives true.
  EXPECT_EQ(resolvePage("/signup/otp", {}).properties.value("isResetFlow"), false);
  EXPECT_EQ(resolvePage("/reset-pin/otp", {}).properties.value("isResetFlow"), true);
  EXPECT_EQ(resolvePage("/settings/change-pin", {}).properties.value("isSalesperson"), false);
  EXPECT_EQ(resolvePage("/salesperson/settings/change-pin", {}).properties.value("isSalesperson"), true);
  EXPECT_EQ(resolvePage("/pos", {}).properties.value("embedded"), false);
  // One IOU's redeem screen: its id in the path, decoded, its code the extra.
  const ResolvedPage iou = resolvePage(redeemIouLocation("iou/7?"), QVariant("3581"));
  // The id has to be escaped in the location: a plain slash would add a segment, and a plain
  // question mark would start the query and cut the id short.
  EXPECT_EQ(iou.route->screen, "qrc:/Qiro/ChangeIou/RedeemChangeIouScreen.qml");
  EXPECT_EQ(iou.properties, (QVariantMap{{"iouId", "iou/7?"}, {"code", "3581"}}));
}

TEST(RoutePages, LegalPagesUnderSettingsShowTheSameDocument) {
  for (const char* document : {"terms", "privacy"}) {
    const ResolvedPage open = resolvePage(std::string("/legal/") + document, {});
    const ResolvedPage settings = resolvePage(std::string("/settings/legal/") + document, {});
    EXPECT_EQ(open.route->screen, settings.route->screen);
    EXPECT_EQ(open.properties, settings.properties);
    EXPECT_EQ(open.properties.value("document"), document);
  }
}

// One extra handed to one location, and what the screen receives.
struct ExtraCase {
  const char* name;
  const char* location;
  QVariant extra;
  QVariantMap expected;  // ignored when `error`
  // Comes last with a default, so that cases that succeed need not give it.
  bool error = false;
};

// Holds a null value, which is not the same as an empty QVariant: QML gets null from the first and
// undefined from the second.
QVariant null() { return QVariant::fromValue(nullptr); }

// Strict routes refuse an extra that is not a map, while loose ones treat it as absent and use
// their defaults. Both refuse map values of the wrong type, so the text "500" for
// "/change-iou/issue" gives the defaults, but a fraction for initialTab is an error.
TEST(RouteExtras, AreReadWithTheirTypesAndDefaults) {
  // Whole numbers may be handed over as int or double: 2.0 is read as 2, and 2.5 is refused. The
  // ledger route "/stock-history" instead turns values into text, so 12 becomes "12", and its
  // missing storeId is an empty text where some other routes use null.
  const std::vector<ExtraCase> cases = {
      {"text extra", "/signup/otp", QString("+237670000001"),
       {{"phoneNumber", "+237670000001"}, {"isResetFlow", false}}},
      {"absent text extra", "/login/pin", {}, {{"phoneNumber", ""}}},
      {"text extra or null", "/device-lookup", {}, {{"initialQuery", null()}}},
      {"number as text extra", "/signup/pin", 42, {}, true},
      {"map as text extra", "/sales/new-pin", QVariantMap{{"firstLoginToken", "t"}}, {}, true},
      {"strict map defaults", "/signup/store-detail", {},
       {{"setupToken", ""}, {"name", ""}, {"email", null()}, {"category", "general"}, {"isAddingNewStore", false}}},
      {"strict map values", "/signup/store-type",
       QVariantMap{{"setupToken", "s"}, {"name", "Awa"}, {"email", "a@b.cm"}, {"isAddingNewStore", true}},
       {{"setupToken", "s"}, {"name", "Awa"}, {"email", "a@b.cm"}, {"isAddingNewStore", true}}},
      {"flag defaulting to true", "/sales/pin", {}, {{"email", ""}, {"isFirstLogin", true}}},
      {"strict map of the wrong type", "/signup/email", QString("token"), {}, true},
      {"value of the wrong type in a map", "/signup/email", QVariantMap{{"name", 5}}, {}, true},
      {"flag of the wrong type", "/sales/pin", QVariantMap{{"isFirstLogin", "yes"}}, {}, true},
      {"loose map from a text", "/change-iou/issue", QString("500"),
       {{"changeAmount", qint64(0)}, {"saleId", null()}, {"customerName", null()}, {"customerId", null()}}},
      {"a profile's IOU names its customer", "/change-iou/issue",
       QVariantMap{{"changeAmount", 0}, {"customerName", "Awa"}, {"customerId", "c1"}},
       {{"changeAmount", qint64(0)}, {"saleId", null()}, {"customerName", "Awa"}, {"customerId", "c1"}}},
      {"loose map values", "/customers/c1", QVariantMap{{"initialTab", 2}},
       {{"customerId", "c1"}, {"initialTab", qint64(2)}}},
      {"loose map whole number from QML", "/customers/c1", QVariantMap{{"initialTab", 2.0}},
       {{"customerId", "c1"}, {"initialTab", qint64(2)}}},
      {"loose map ignores a text", "/customers/c1", QString("x"), {{"customerId", "c1"}, {"initialTab", qint64(0)}}},
      {"fraction is no whole number", "/customers/c1", QVariantMap{{"initialTab", 2.5}}, {}, true},
      {"whole number or null", "/credits/new", QVariantMap{{"amount", 1500}, {"prefilledName", "Awa"}},
       {{"amount", qint64(1500)}, {"saleId", null()}, {"prefilledPhone", null()}, {"prefilledName", "Awa"}}},
      {"ledger extra converted to text", "/stock-history", QVariantMap{{"productId", 12}},
       {{"productId", "12"}, {"storeId", ""}, {"productName", ""}}},
      {"ledger extra absent", "/stock-history", {}, {{"productId", ""}, {"storeId", ""}, {"productName", ""}}},
      {"ledger extra not a map", "/stock-history", QString("12"), {}, true},
      {"stock history of the path", "/inventory/p9/history", {}, {{"productId", "p9"}, {"productName", null()}}},
      {"required product missing", "/product-detail", {}, {}, true},
      {"required product of another type", "/product-detail", QString("p1"), {}, true},
      {"required builder missing", "/export-data", {}, {}, true},
      {"voice prefill ignores a text", "/add-product", QString("rice"), {{"prefill", null()}}},
      {"no extra taken", "/inventory", QString("ignored"), {}},
      {"template must be a category template", "/categories/edit", QVariantMap{{"template", "t"}}, {}, true},
      {"template absent", "/categories/edit", QVariantMap{{"storeId", "s1"}}, {{"storeId", "s1"}, {"template", null()}}},
  };
  for (const ExtraCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ResolvedPage page = resolvePage(c.location, c.extra);
    // A refused extra must leave a message; the properties are not compared, which is why expected
    // stays empty in these cases.
    if (c.error) {
      EXPECT_EQ(page.outcome, Outcome::error);
      EXPECT_FALSE(page.error.empty());
      continue;
    }
    ASSERT_EQ(page.outcome, Outcome::screen) << page.error;
    // Missing and added properties both fail, so a route that takes no extra has to give an empty
    // map even when one was handed in.
    EXPECT_EQ(page.properties, c.expected);
  }
}

TEST(RouteExtras, ProductDetailTakesTheProductModel) {
  const ProductModel product({.id = "p1", .storeId = "s1", .costPrice = 0, .sellingPrice = 0, .quantity = 0,
                              .lowStockThreshold = 5, .tracksStock = true});
  const ResolvedPage page = resolvePage("/product-detail", QVariant::fromValue(product));
  ASSERT_EQ(page.outcome, Outcome::screen) << page.error;
  const QVariant given = page.properties.value("product");
  // Guards the cast below, which reads the stored object in place and is valid just for this exact
  // type.
  ASSERT_EQ(given.metaType(), QMetaType::fromType<ProductModel>());
  EXPECT_EQ(static_cast<const ProductModel*>(given.constData())->id, "p1");
}

TEST(RouteExtras, EmployeeDetailWithoutTheModelShowsAPlaceholderOfThePathsId) {
  const EmployeeModel given{.id = "e7", .fullName = "Awa", .role = "manager"};
  const ResolvedPage withModel = resolvePage("/employees/e7", QVariant::fromValue(given));
  EXPECT_EQ(withModel.properties.value("employee").value<EmployeeModel>(), given);

  // An absent extra and a text are both passed over here, unlike "/product-detail", which refuses
  // them; the path's id is enough to build the placeholder.
  for (const QVariant& extra : {QVariant(), QVariant(QString("e7"))}) {
    const ResolvedPage page = resolvePage("/employees/e7", extra);
    ASSERT_EQ(page.outcome, Outcome::screen);
    const auto employee = page.properties.value("employee").value<EmployeeModel>();
    EXPECT_EQ(employee.id, "e7");
    EXPECT_EQ(employee.role, "salesperson");
    EXPECT_EQ(employee.status, "active");
    EXPECT_TRUE(employee.inviteEmailSent);
    EXPECT_EQ(employee.commissionRate, 0);
    // Name and email stay unset rather than empty, so the screen can tell that they are not known.
    EXPECT_FALSE(employee.fullName.has_value());
    EXPECT_FALSE(employee.email.has_value());
  }
}

TEST(RouteExtras, SaleTimestampThatIsNoDateIsTheCurrentTime) {
  FakeClock fake;
  // Puts the fake clock in place of the real one, so that the fallback time can be compared
  // exactly. It refers to fake, which is declared first and so outlives it.
  ScopedClock scoped(fake);
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(fake.nowMillis());
  const QDateTime given = QDateTime::fromString("2026-06-09T10:30:00Z", Qt::ISODate);
  struct Case {
    QVariant timestamp;
    QDateTime expected;
  };
  // Text that does not parse and a timestamp without a value both fall back to the clock, while
  // the valid text is kept.
  for (const Case& c : {Case{QString("2026-06-09T10:30:00Z"), given}, Case{QString("yesterday"), now}, Case{{}, now}}) {
    const ResolvedPage page = resolvePage("/sale-completed", QVariantMap{{"timestamp", c.timestamp}});
    ASSERT_EQ(page.outcome, Outcome::screen) << page.error;
    // QDateTime equality compares the instant, so a UTC value and a local one match if they mean
    // the same moment.
    EXPECT_EQ(page.properties.value("timestamp").toDateTime(), c.expected);
    EXPECT_EQ(page.properties.value("itemCount"), qint64(0));
  }
  // A number is a wrong type, not a bad date, so it is refused instead of falling back to the
  // current time.
  EXPECT_EQ(resolvePage("/sale-completed", QVariantMap{{"timestamp", 5}}).outcome, Outcome::error);
}

}  // namespace
}  // namespace qiro::router
