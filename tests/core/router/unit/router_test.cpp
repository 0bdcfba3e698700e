// The redirect of signed-out users, the homes of the roles, and the page
// history that the view follows.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/router/redirects.h"
#include "core/router/router.h"
#include "core/router/router_views.h"
#include "core/router/recording_navigator.h"
#include "support/test_support.h"

namespace qiro::router {
namespace {

using S = SessionState;

// Runs resolveAppRedirect as a plain function of session state and path, where std::nullopt as the
// result means the navigation stays as asked. The near misses matter: "/legal/terms" passes but
// "/settings/legal/terms" does not, and "/welcomex" is redirected although it starts with
// "/welcome". Matching by substring or bare prefix would therefore fail here.
TEST(Redirect, SignedOutUsersStayOnThePublicPathsOnly) {
  struct Case {
    // An empty state stands for a router without a session holder, which is a different case from
    // a holder that reports loading.
    std::optional<S> state;
    const char* path;
    std::optional<std::string> expected;
  };
  const std::string welcome = "/welcome";
  const std::vector<Case> cases = {
      // The splash screen decides by itself.
      {S::unauthenticated, "/", std::nullopt},
      {S::loading, "/", std::nullopt},
      {S::unauthenticated, "/stores", welcome},
      {S::unauthenticated, "/salesperson", welcome},
      {S::unauthenticated, "/salesperson/settings", welcome},
      {S::unauthenticated, "/settings/legal/terms", welcome},
      {S::unauthenticated, "/dashboard", welcome},
      {S::unauthenticated, "/inventory", welcome},
      {S::unauthenticated, "/no/such/page", welcome},
      {S::unauthenticated, "/welcomex", welcome},
      {S::unauthenticated, "/store-picker", std::nullopt},
      {S::unauthenticated, "/legal/terms", std::nullopt},
      {S::unauthenticated, "/sales/email", std::nullopt},
      {S::unauthenticated, "/sales/pin", std::nullopt},
      {S::unauthenticated, "/login/pin", std::nullopt},
      {S::unauthenticated, "/signup/store-detail", std::nullopt},
      {S::unauthenticated, "/reset-pin/set", std::nullopt},
      {S::unauthenticated, "/welcome", std::nullopt},
      // Nothing is redirected while the session is checked, once signed in,
      // or without a session holder.
      {S::loading, "/dashboard", std::nullopt},
      {S::authenticated, "/welcome", std::nullopt},
      {S::authenticated, "/settings/legal/terms", std::nullopt},
      {std::nullopt, "/inventory", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(resolveAppRedirect(c.state, c.path), c.expected);
  }
}

// Role names are compared exactly, case included: "Salesperson" falls through to "/dashboard" just
// as an absent role does.
TEST(Redirect, HomeOfARoleIsTheSalespersonHomeOnlyForSalespeople) {
  EXPECT_EQ(homeRouteForRole("salesperson"), "/salesperson");
  EXPECT_EQ(homeRouteForRole("owner"), "/dashboard");
  EXPECT_EQ(homeRouteForRole("admin"), "/dashboard");
  EXPECT_EQ(homeRouteForRole("Salesperson"), "/dashboard");
  EXPECT_EQ(homeRouteForRole(std::nullopt), "/dashboard");

  // homeRouteForUser takes a pointer to the user's JSON. A missing role and a role of the wrong
  // type, here the number 3, must end at the default home and not throw.
  const Json salesperson = {{"id", "e-7"}, {"role", "salesperson"}};
  const Json owner = {{"id", "u1"}, {"role", "owner"}};
  const Json noRole = {{"id", "u1"}};
  const Json oddRole = {{"id", "u1"}, {"role", 3}};
  EXPECT_EQ(homeRouteForUser(&salesperson), "/salesperson");
  EXPECT_EQ(homeRouteForUser(&owner), "/dashboard");
  EXPECT_EQ(homeRouteForUser(&noRole), "/dashboard");
  EXPECT_EQ(homeRouteForUser(&oddRole), "/dashboard");
  // Nobody signed in.
  EXPECT_EQ(homeRouteForUser(nullptr), "/dashboard");
}

// A router over a session state the test sets.
struct RouterFixture : ::testing::Test {
  // Declared before the router, so it is initialised before anything can call the reader that
  // captures this fixture. It starts as loading, a state that redirects nothing, which lets tests
  // of plain history visit private paths without signing in.
  std::optional<S> state = S::loading;
  // The reader fetches the state at each call, so assigning to it takes effect at the next
  // navigation. The assignment itself tells the router nothing; a test that wants the current page
  // checked again has to call refresh().
  AppRouter router{[this] { return state; }};

  // Lists the stack from the bottom page to the top one. The locations are the resolved ones, so a
  // redirected push appears under the path it landed on.
  std::vector<std::string> locations() const {
    std::vector<std::string> out;
    for (const auto& page : router.stack()) out.push_back(page.resolved.location);
    return out;
  }
};

using RouterHistory = RouterFixture;

TEST_F(RouterHistory, StartsAtTheSplashAndGoReplacesTheStack) {
  EXPECT_EQ(locations(), std::vector<std::string>{"/"});
  EXPECT_EQ(router.top().resolved.route->screen, "qrc:/Qiro/Auth/SplashScreen.qml");
  EXPECT_FALSE(router.canPop());

  // Created after the router, so it counts the two go() calls alone. Each emission carries the new
  // page's map as its first argument, and reset.at(1).at(0) is the map of the second go().
  QSignalSpy reset(&router, &AppRouter::stackReset);
  router.go("/dashboard");
  router.go("/inventory");
  EXPECT_EQ(locations(), std::vector<std::string>{"/inventory"});
  ASSERT_EQ(reset.count(), 2);
  EXPECT_EQ(reset.at(1).at(0).toMap().value("path"), "/inventory");
  EXPECT_EQ(router.currentPath(), "/inventory");
}

TEST_F(RouterHistory, PushCompletesWithTheValueItIsPoppedWith) {
  router.go("/dashboard");
  std::optional<QVariant> answer;
  // The closure has to outlive the task: a coroutine lambda keeps its captures in the closure
  // object, not in its own frame, so a temporary lambda would leave the references dangling after
  // the first suspension.
  auto waiting = [&]() -> Task<> {
    QVariantMap extra{{"amount", 500}};
    answer = co_await router.push("/credits/new", extra);
  };
  // Calling the coroutine already performs the push: the new page is on the stack before anything
  // runs the task, which then stays suspended until the page is popped.
  Task<> task = waiting();
  EXPECT_EQ(locations(), (std::vector<std::string>{"/dashboard", "/credits/new"}));
  EXPECT_TRUE(router.canPop());
  // The map passed as extra ends up as the page's properties, under the same keys.
  EXPECT_EQ(router.top().resolved.properties.value("amount"), qint64(500));
  EXPECT_FALSE(answer.has_value());

  QSignalSpy popped(&router, &AppRouter::pagePopped);
  // pop() hands its value to the suspended push, and running the task to its end then stores that
  // value in the answer.
  router.pop(QString("saved"));
  test::run(std::move(task));
  EXPECT_EQ(answer, QVariant(QString("saved")));
  EXPECT_EQ(popped.count(), 1);
  EXPECT_EQ(locations(), std::vector<std::string>{"/dashboard"});

  // The last page stays.
  router.pop();
  // Popping a stack of one page is a no-op that emits nothing either, hence the pagePopped count
  // still at 1.
  EXPECT_EQ(locations(), std::vector<std::string>{"/dashboard"});
  EXPECT_EQ(popped.count(), 1);
}

// Replacing the stack removes pages that callers are awaiting. Their pushes must complete, or
// those coroutines would stay suspended for good.
TEST_F(RouterHistory, GoCompletesTheWaitingPushesEmpty) {
  router.go("/dashboard");
  std::optional<QVariant> answer;
  auto waiting = [&]() -> Task<> { answer = co_await router.push("/invoices/new"); };
  Task<> task = waiting();
  router.go("/pos");
  test::run(std::move(task));
  // Two levels are told apart: the optional holding something shows that the await ended, and the
  // invalid QVariant inside shows that it ended without a result.
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->isValid());
  EXPECT_EQ(locations(), std::vector<std::string>{"/pos"});
}

TEST_F(RouterHistory, SignedOutNavigationLandsOnWelcome) {
  state = S::unauthenticated;
  for (const char* location : {"/stores", "/salesperson", "/settings/legal/terms"}) {
    router.go(location);
    EXPECT_EQ(router.currentLocation(), "/welcome") << location;
  }
  for (const char* location : {"/store-picker", "/legal/terms", "/sales/email"}) {
    router.go(location);
    EXPECT_EQ(router.currentLocation(), location);
  }
  // A push is redirected too, and the extra stays with the page it was for.
  router.go("/login");
  // The task is kept because the push has already changed the stack, while its result is still to
  // come from the pop below.
  Task<QVariant> pushed = router.push("/product-detail", QString("p1"));
  EXPECT_EQ(locations(), (std::vector<std::string>{"/login", "/welcome"}));
  // "/product-detail" takes its product from the extra. An ordinary screen outcome shows that the
  // redirect resolved the welcome page by itself and did not hand it "p1".
  EXPECT_EQ(router.top().resolved.outcome, ResolvedPage::Outcome::screen);
  // The push belongs to the page that was really opened, so popping the welcome page completes it,
  // with an empty value.
  router.pop();
  EXPECT_FALSE(test::run(std::move(pushed)).isValid());
}

TEST_F(RouterHistory, SignOutMovesAPrivatePageToWelcomeWithoutAnyScreenAsking) {
  state = S::authenticated;
  router.go("/dashboard");
  Task<QVariant> pushed = router.push("/inventory");
  state = S::loading;  // a session re-check redirects nothing
  router.refresh();
  EXPECT_EQ(router.currentLocation(), "/inventory");

  state = S::unauthenticated;
  // Both spies start after the first refresh(), so the re-check under loading is not in their
  // counts.
  QSignalSpy reset(&router, &AppRouter::stackReset);
  QSignalSpy refreshed(&router, &AppRouter::refreshed);
  // The redirect replaces the whole stack, not just the private page on top. The dashboard beneath
  // goes too, and the waiting push completes empty.
  router.refresh();
  EXPECT_EQ(locations(), std::vector<std::string>{"/welcome"});
  EXPECT_EQ(reset.count(), 1);
  EXPECT_FALSE(test::run(std::move(pushed)).isValid());

  // On a public page the emission changes nothing but is announced (the
  // sidebar reads its facts again).
  router.refresh();
  EXPECT_EQ(reset.count(), 1);
  // refreshed is emitted by the refresh that redirected and by the one that changed nothing,
  // whereas stackReset came from the first of them alone.
  EXPECT_EQ(refreshed.count(), 2);
}

// The splash path is exempt from the redirect even when signed out, so a refresh that arrives
// during the start cannot pull the user away from it.
TEST_F(RouterHistory, AtStartNothingLeavesTheSplash) {
  state = S::unauthenticated;
  router.refresh();
  EXPECT_EQ(router.currentLocation(), "/");
}

// Checks the map the view builds a page from. For "/ai-advisor?from=test" the pattern drops the
// query while the location keeps it. "/product-detail" without its extra gives the error panel
// with no properties, not a screen lacking its data.
TEST_F(RouterHistory, PageMapsTellTheViewWhatToBuild) {
  state = S::authenticated;
  struct Case {
    const char* location;
    QVariant extra;
    const char* source;
    QVariantMap properties;
  };
  const std::vector<Case> cases = {
      // Screens of later features show the placeholder naming the route.
      {"/ai-advisor?from=test", {}, kPlaceholderSource, {{"routePattern", "/ai-advisor"}, {"location", "/ai-advisor?from=test"}}},
      {"/nowhere/else", {}, kNotFoundSource, {{"location", "/nowhere/else"}}},
      {"/product-detail", {}, kErrorPanelSource, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    router.go(c.location, c.extra);
    const QVariantMap page = router.pageMap(router.top());
    EXPECT_EQ(page.value("source"), c.source);
    EXPECT_EQ(page.value("properties").toMap(), c.properties);
    EXPECT_EQ(page.value("location"), c.location);
  }
}

// A page skips its transition when both conditions hold: the window is at least 900 wide and the
// path is a sidebar section. So "/inventory" at 900 does not animate but at 899.9 does, and
// "/invoices/new" animates even at 1280.
TEST_F(RouterHistory, SectionPagesEnterWithoutTransitionOnlyOnWideWindows) {
  state = S::authenticated;
  struct Case {
    qreal width;
    const char* location;
    bool animate;
  };
  for (const Case& c : {Case{900, "/inventory", false}, Case{899.9, "/inventory", true}, Case{1280, "/dashboard", false},
                        Case{1280, "/invoices/new", true}, Case{1280, "/salesperson", true}}) {
    SCOPED_TRACE(std::string(c.location) + " at " + std::to_string(c.width));
    router.setWindowWidth(c.width);
    router.go(c.location);
    EXPECT_EQ(router.pageMap(router.top()).value("animate"), c.animate);
  }
  router.go("/employees/e1/activity");
  // The chrome path carries the actual employee id and not the route's pattern.
  EXPECT_EQ(router.pageMap(router.top()).value("chromePath"), "/employees/e1/activity");
}

// A way home is offered when the window is below 900, the page is alone on the stack, and it is a
// section other than the dashboard. "/jobs" at 899.9 gives "/dashboard"; the same page at 900, or
// pushed on top of the dashboard, gives an empty string.
TEST_F(RouterHistory, ASectionPageAloneOnANarrowWindowLeadsHome) {
  state = S::authenticated;
  struct Case {
    qreal width;
    // Must hold at least one path, since the loop below reads both front() and back().
    std::vector<const char*> pushes;  // after going to the first
    const char* wayHome;
  };
  const Case cases[] = {
      {899.9, {"/jobs"}, "/dashboard"},                     // opened from the sidebar, which went
      {899.9, {"/employees/e1/activity"}, "/dashboard"},
      {900, {"/jobs"}, ""},                                 // the sidebar is there
      {899.9, {"/dashboard", "/jobs"}, ""},                 // the page's own back button pops
      {899.9, {"/dashboard"}, ""},                          // home already
      {899.9, {"/invoices/new"}, ""},                       // not a section of the sidebar
      {899.9, {"/nowhere/else"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pushes.back()) + " at " + std::to_string(c.width));
    router.setWindowWidth(c.width);
    router.go(c.pushes.front());
    // Nobody awaits these pages, so their tasks are detached; the go() of the following case
    // completes them.
    for (std::size_t i = 1; i < c.pushes.size(); ++i) detach(router.push(c.pushes[i]));
    EXPECT_EQ(router.narrowWayHome(), QString::fromLatin1(c.wayHome));
  }

  // Narrowing the window on a section page announces the way home; going it
  // replaces the stack with the home page.
  router.setWindowWidth(1280);
  router.go("/commissions");
  // Attached once the section page is open at 1280, so the signal it sees comes from narrowing the
  // window. The check asks for at least one emission and leaves the exact number open.
  QSignalSpy changed(&router, &AppRouter::narrowWayHomeChanged);
  router.setWindowWidth(800);
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(router.narrowWayHome(), "/dashboard");
  router.goHome();
  EXPECT_EQ(locations(), std::vector<std::string>{"/dashboard"});
  EXPECT_EQ(router.narrowWayHome(), "");
  router.goHome();  // nothing to do at home
  EXPECT_EQ(locations(), std::vector<std::string>{"/dashboard"});
}

// Constructing the router makes it the navigator in force. ScopedService puts another in its place
// for the block and restores the router afterwards; the router's location still being "/" shows
// that the call inside did not reach it.
TEST_F(RouterHistory, TheRouterIsTheNavigatorInForce) {
  EXPECT_EQ(&navigator(), static_cast<Navigator*>(&router));
  testing::RecordingNavigator recording;
  {
    ScopedService<Navigator> scoped(recording);
    navigator().go("/dashboard", QString("x"));
    EXPECT_EQ(recording.lastLocation(), "/dashboard");
    EXPECT_EQ(router.currentLocation(), "/");
  }
  EXPECT_EQ(&navigator(), static_cast<Navigator*>(&router));
}

// The router the views use may be destroyed after the service registry it
// is the navigator of; pushes still waiting then complete empty, top first,
// instead of waiting for ever.
TEST(RouterTeardown, PushesStillWaitingCompleteEmptyWhenTheRouterGoesAfterItsRegistry) {
  // Held by pointer so that the test can end the registry at a chosen moment, before the router.
  auto registry = std::make_unique<ServiceRegistry>();
  std::unique_ptr<AppRouter> router;
  std::vector<std::pair<std::string, QVariant>> answers;
  // The location is taken by value because the coroutine still needs it after the suspension, when
  // a reference to the caller's temporary string would be dead. With no captures, the closure's
  // own lifetime does not matter.
  auto waitFor = [](AppRouter& r, std::string location, auto& out) -> Task<> {
    const QVariant answer = co_await r.push(location);
    out.emplace_back(location, answer);
  };
  {
    // The registry is installed just for this block, which is where the router registers itself
    // and both pushes begin to wait.
    ServiceRegistry::Installation installed(*registry);
    router = std::make_unique<AppRouter>(AppRouter::SessionReader{});
    EXPECT_EQ(&navigator(), static_cast<Navigator*>(router.get()));
    detach(waitFor(*router, "/credits/new", answers));
    detach(waitFor(*router, "/customers/new", answers));
  }
  registry.reset();
  // The end of the registry completes no push; that is left to the router.
  EXPECT_TRUE(answers.empty());
  // Reset by hand while the answers still exist: the vector is declared after the router and would
  // be destroyed first at the end of the scope, yet the completing coroutines write to it.
  router.reset();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].first, "/customers/new");
  EXPECT_EQ(answers[1].first, "/credits/new");
  EXPECT_FALSE(answers[0].second.isValid());
  EXPECT_FALSE(answers[1].second.isValid());
}

}  // namespace
}  // namespace qiro::router

namespace qiro::router {
namespace {

TEST(AdaptiveLayout, OneBreakpointAt900AndCentredColumns) {
  EXPECT_TRUE(isWide(900));
  EXPECT_FALSE(isWide(899.9));
  struct Case {
    double window, maxWidth, phone, inset;
  };
  // From 900 on the inset centres the column, (window - maxWidth) / 2, but does not go below the
  // phone inset: (1280 - 480) / 2 = 400, while 900 with a maximum of 1000 would be negative and
  // gives 16. Below 900 the phone inset applies whatever the remaining room, so 899 with 480 gives
  // 24 and not 209.5.
  for (const Case& c : {Case{1280, 480, 24, 400}, Case{900, 1000, 16, 16}, Case{899, 480, 24, 24},
                        Case{900, 640, 16, 130}, Case{640, 640, 16, 16}}) {
    EXPECT_EQ(centeredInset(c.window, c.maxWidth, c.phone), c.inset) << c.window << " / " << c.maxWidth;
  }
}

}  // namespace
}  // namespace qiro::router
