#include <gtest/gtest.h>

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>
#include <memory>

#include "core/network/api_client.h"
#include "core/router/recording_navigator.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/presentation/auth_texts.h"
#include "features/auth/presentation/bloc/app_start_cubit.h"
#include "features/auth/presentation/splash/splash_state.h"
#include "support/test_support.h"

// The views' modules are static libraries that nothing here references by
// symbol: their types are registered by hand.
void qml_register_types_Qiro_Auth();
void qml_register_types_Qiro_Bloc();
void qml_register_types_Qiro_Design();

namespace qiro::auth {

// The views read this feature's texts through its registration, which a
// test program links only when something refers to it (a pointer with
// external linkage, so that the reference is kept).
const l10n::FeatureTextRegistration* splashTestLinksAuthTexts = &kAuthTextRegistration;

namespace {

using namespace std::chrono_literals;
using qiro::test::run;
using Kind = qiro::testing::RecordingNavigator::Kind;

std::string tokenExpiringAt(std::int64_t exp) {
  const QByteArray payload = QByteArray::fromStdString(R"({"exp":)" + std::to_string(exp) + "}");
  return "h." + payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString() + ".s";
}

// The session check lasts as long as its network test, `networkDelay` on the
// fake clock: an expired token is stored, so the check asks for the network.
class SplashTest : public ::testing::Test {
 protected:
  SplashTest() {
    run(secure.write("access_token", "expired"));
    run(secure.write("user_data", R"({"id":"u-1","role":"owner"})"));
    QObject::connect(&appStart, &AppStartCubit::stateChanged, [this] { starts.push_back(appStart.state()); });
  }
  ~SplashTest() override { qiro::test::drainEvents(); }

  // Moves the fake clock by `by` in 100 ms steps, letting the tasks run.
  void elapse(Millis by) {
    for (Millis done{0}; done < by; done += 100ms) {
      fakeClock.advance(100ms);
      qiro::test::drainEvents();
    }
  }
  std::vector<std::string> wentTo() const {
    std::vector<std::string> out;
    for (const auto& call : navigator.calls()) {
      EXPECT_EQ(call.kind, Kind::go);  // the splash replaces the location, never pushes
      out.push_back(call.location);
    }
    return out;
  }

  FakeClock fakeClock;
  ScopedClock scopedClock{fakeClock};
  qiro::testing::RecordingNavigator navigator;
  ScopedService<Navigator> scopedNavigator{navigator};
  SecureStorageService secure{std::make_shared<MemorySecureStore>()};
  ApiClient api{secure, "http://127.0.0.1:9/api/v1"};  // never reached here
  AuthRepositoryImpl repository{api};
  Millis networkDelay{200};
  AppStartCubit appStart{AppStartServices{.storage = secure,
                                          .repository = repository,
                                          .hasNetwork = [this]() -> Task<bool> { return slowNetwork(); }}};
  std::vector<AppStartState> starts;

 private:
  Task<bool> slowNetwork() {
    co_await clock().sleep(networkDelay);
    co_return false;
  }
};

TEST_F(SplashTest, TheScreenStaysAtLeastOneAndAHalfSeconds) {
  struct Case {
    Millis checkTakes;
    Millis navigatesAt;
  };
  for (const Case c : {Case{200ms, 1500ms}, Case{3000ms, 3000ms}}) {
    SCOPED_TRACE(c.checkTakes.count());
    navigator.clearCalls();
    networkDelay = c.checkTakes;
    SplashState splash(&appStart, &secure);
    splash.start();
    elapse(c.navigatesAt - 100ms);
    EXPECT_TRUE(wentTo().empty());
    EXPECT_FALSE(splash.navigated());
    elapse(100ms);
    EXPECT_EQ(wentTo(), (std::vector<std::string>{"/dashboard"}));
    EXPECT_TRUE(splash.navigated());
  }
}

TEST_F(SplashTest, TheFallbackAnswersAtNineSecondsAndTheLateCheckNavigatesNowhere) {
  networkDelay = 12s;
  SplashState splash(&appStart, &secure);
  splash.start();
  elapse(8900ms);
  EXPECT_TRUE(wentTo().empty());
  EXPECT_EQ(starts, (std::vector<AppStartState>{AppStartState::loading}));
  elapse(100ms);
  EXPECT_EQ(wentTo(), (std::vector<std::string>{"/dashboard"}));
  elapse(4s);  // the check answers at 12 s
  EXPECT_EQ(starts, (std::vector<AppStartState>{AppStartState::loading, AppStartState::authenticated,
                                                AppStartState::authenticated}));
  EXPECT_EQ(wentTo(), (std::vector<std::string>{"/dashboard"}));
}

TEST_F(SplashTest, AnAnswerBeforeNineSecondsCancelsTheFallback) {
  networkDelay = 2s;
  SplashState splash(&appStart, &secure);
  splash.start();
  elapse(10s);
  EXPECT_EQ(starts, (std::vector<AppStartState>{AppStartState::loading, AppStartState::authenticated}));
  EXPECT_EQ(wentTo(), (std::vector<std::string>{"/dashboard"}));
}

TEST_F(SplashTest, TheTargetFollowsTheStoredUser) {
  struct Case {
    const char* name;
    std::optional<std::string> user;
    bool validToken;
    const char* target;
  };
  const Case cases[] = {
      {"salesperson", R"({"id":"e-1","role":"salesperson"})", true, "/salesperson"},
      {"owner", R"({"id":"u-1","role":"owner"})", true, "/dashboard"},
      {"no user, a token", std::nullopt, true, "/dashboard"},
      {"unreadable user", "{not json", true, "/dashboard"},
      {"nobody", std::nullopt, false, "/welcome"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    navigator.clearCalls();
    run(secure.clearAll());
    if (c.validToken) run(secure.write("access_token", tokenExpiringAt(fakeClock.nowSeconds() + 3600)));
    if (c.user) run(secure.write("user_data", *c.user));
    networkDelay = 0ms;
    SplashState splash(&appStart, &secure);
    splash.start();
    elapse(1500ms);
    EXPECT_EQ(wentTo(), (std::vector<std::string>{c.target}));
  }
}

TEST_F(SplashTest, AScreenThatWentAwayNavigatesNowhere) {
  {
    SplashState splash(&appStart, &secure);
    splash.start();
    elapse(300ms);  // answered, waiting for the minimum time
  }
  elapse(10s);
  EXPECT_TRUE(wentTo().empty());
}

TEST_F(SplashTest, TheScreenLoadsAndWithoutServicesGoesToWelcome) {
  qml_register_types_Qiro_Auth();
  qml_register_types_Qiro_Bloc();
  qml_register_types_Qiro_Design();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Qiro/Auth/SplashScreen.qml")));
  std::unique_ptr<QObject> screen(component.create());
  ASSERT_TRUE(screen) << component.errorString().toStdString();
  // The mark fades in from nothing: it is made once the window showing the
  // screen has drawn its first frame.
  EXPECT_FALSE(screen->findChild<QObject*>(QStringLiteral("splashTagline")));
  QQuickWindow window;
  window.setGeometry(0, 0, 640, 480);
  window.create();
  auto* item = qobject_cast<QQuickItem*>(screen.get());
  ASSERT_TRUE(item);
  item->setParentItem(window.contentItem());
  [[maybe_unused]] const QImage frame = window.grabWindow();
  qiro::test::drainEvents();
  auto* tagline = screen->findChild<QObject*>(QStringLiteral("splashTagline"));
  ASSERT_TRUE(tagline);
  EXPECT_EQ(tagline->property("text").toString().toStdString(), "Smart retail, simplified");
  auto* footer = screen->findChild<QObject*>(QStringLiteral("splashFooter"));
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->property("text").toString().toStdString(), "Built for modern African commerce");
  elapse(1500ms);
  EXPECT_EQ(wentTo(), (std::vector<std::string>{"/welcome"}));
  item->setParentItem(nullptr);
}

// The session check reads the secure store, which the first frame does not
// need: with the screen attached it starts once that frame is drawn, while
// the time on screen still counts from the start.
TEST_F(SplashTest, TheCheckWaitsForTheFirstFrameOfTheAttachedScreen) {
  QQuickWindow window;
  window.setGeometry(0, 0, 64, 48);
  window.create();
  QQuickItem screen(window.contentItem());
  SplashState splash(&appStart, &secure);
  splash.attach(&screen);
  splash.start();
  elapse(1000ms);
  EXPECT_TRUE(starts.empty()) << "the check started before the first frame";
  EXPECT_TRUE(wentTo().empty());

  [[maybe_unused]] const QImage frame = window.grabWindow();
  qiro::test::drainEvents();
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(starts.front(), AppStartState::loading);
  elapse(400ms);  // the check (200 ms) has answered; 1.4 s on screen
  EXPECT_TRUE(wentTo().empty());
  elapse(100ms);
  EXPECT_EQ(wentTo(), (std::vector<std::string>{"/dashboard"}));
  screen.setParentItem(nullptr);
}

// The screen's logo waits for the first frame of the window that shows the
// screen (the frame draws the mark faded out); with no screen item to watch
// it does not wait at all.
TEST(SplashFirstFrameTest, FirstFrameDrawnFollowsTheWindowOfTheAttachedScreen) {
  QQuickWindow window;
  window.setGeometry(0, 0, 64, 48);
  window.create();
  QQuickItem screen(window.contentItem());
  SplashState state(nullptr, nullptr);
  int changes = 0;
  QObject::connect(&state, &SplashState::firstFrameDrawnChanged, [&] { ++changes; });

  state.attach(&screen);
  test::drainEvents();
  EXPECT_FALSE(state.firstFrameDrawn()) << "nothing drawn yet";
  [[maybe_unused]] const QImage frame = window.grabWindow();
  test::drainEvents();
  EXPECT_TRUE(state.firstFrameDrawn());
  EXPECT_EQ(changes, 1);
  screen.setParentItem(nullptr);

  SplashState unattached(nullptr, nullptr);
  unattached.attach(nullptr);
  EXPECT_TRUE(unattached.firstFrameDrawn());
}

}  // namespace
}  // namespace qiro::auth
