// The store picker and the welcome screen.
#include <gtest/gtest.h>

#include <QVariantMap>

#include "core/config/settings.h"
#include "core/utils/date_time.h"
#include "features/auth/presentation/store_picker/store_picker_state.h"
#include "core/services/url_launcher.h"
#include "features/auth/presentation/welcome/welcome_state.h"
#include "sign_in_fixture.h"

namespace qiro::auth::testing {
namespace {

using namespace std::chrono_literals;

// Runs the picker against the fixture's store bloc, navigator and fake clock, so a test fills the
// bloc and then reads what the screen makes of it.
class StorePickerTest : public SignInTest {
 protected:
  // The age is taken back from the fake clock's present, so 25h means 25 hours before the test's
  // now. Without an age lastActiveAt stays unset, which differs from a store used just now.
  StoreModel store(const std::string& id, std::optional<std::chrono::hours> lastActive = std::nullopt) {
    StoreModel::Fields f;
    f.id = id;
    f.name = "Store " + id;
    f.city = "Douala";
    if (lastActive) f.lastActiveAt = DateTime::fromTimePoint(fakeClock.now() - *lastActive, true);
    return StoreModel(std::move(f));
  }
  // Runs the load to its end and then drains the event queue, so the screen has seen the new list
  // before the test reads it.
  void load(std::vector<StoreModel> list) {
    test::run(stores.handle(LoadStores{std::move(list)}));
    test::drainEvents();
  }
  QVariantMap card(int i) { return screen.stores().at(i).toMap(); }

  StorePickerState screen{&stores, nullptr};
};

TEST_F(StorePickerTest, CardsShowNameCityAndHowLongAgoTheStoreWasUsed) {
  EXPECT_TRUE(screen.stores().isEmpty());  // nothing loaded: an empty list
  load({store("a", 23h), store("b", 25h), store("c")});
  ASSERT_EQ(screen.stores().size(), 3);
  EXPECT_EQ(card(0).value("name").toString(), QStringLiteral("Store a"));
  EXPECT_EQ(card(0).value("city").toString(), QStringLiteral("Douala"));
  EXPECT_EQ(card(0).value("lastActive").toString(), QStringLiteral("Active today"));
  EXPECT_EQ(card(1).value("lastActive").toString(), QStringLiteral("Last active: 1 days ago"));
  // A store with no recorded use shows an empty text rather than "Active today".
  EXPECT_EQ(card(2).value("lastActive").toString(), QString());
  EXPECT_FALSE(card(0).value("icon").toString().isEmpty());
}

// Choosing the store that is already current is not a shortcut: it goes through the same switch
// and navigation as another store would.
TEST_F(StorePickerTest, PickingTheCurrentStoreStillSwitchesAndOpensTheDashboard) {
  load({store("a"), store("b")});
  ASSERT_EQ(stores.currentStoreId(), QStringLiteral("a"));
  // Two routes are put on the stack first, so the later check proves that the dashboard replaces
  // the whole stack instead of being pushed on top.
  detach(nav.push("/settings"));
  detach(nav.push("/stores"));
  screen.pick(QStringLiteral("a"));
  EXPECT_EQ(takeHaptics(), std::vector<HapticKind>{HapticKind::medium});
  test::drainEvents();
  EXPECT_EQ(nav.stack(), std::vector<std::string>{"/dashboard"});
  // The selection marks a switch in progress and is cleared once it is over.
  EXPECT_EQ(screen.selectedStoreId(), QString());
  EXPECT_EQ(stores.currentStoreId(), QStringLiteral("a"));
}

// The switching state is brief and gone after the events are drained, so the presses have to be
// made from inside the state change signal.
TEST_F(StorePickerTest, DuringASwitchNeitherCardsNorTheCreateButtonReact) {
  load({store("a"), store("b")});
  bool sawSwitching = false;
  QObject::connect(&stores, &StoreBloc::stateChanged, [&] {
    if (!screen.switching()) return;
    sawSwitching = true;
    // Drops earlier calls, so that a navigation found below can only come from the two presses
    // that follow.
    nav.clearCalls();
    screen.pick(QStringLiteral("a"));
    screen.createStore();
    EXPECT_TRUE(nav.calls().empty());
    // Picking "a" in the middle of the switch must not take over the selection from "b".
    EXPECT_EQ(screen.selectedStoreId(), QStringLiteral("b"));
  });
  screen.pick(QStringLiteral("b"));
  test::drainEvents();
  // Without this flag the test would also pass if the switching state were never seen and the
  // checks inside the handler never ran.
  EXPECT_TRUE(sawSwitching);
  EXPECT_EQ(stores.currentStoreId(), QStringLiteral("b"));
  EXPECT_EQ(nav.lastLocation(), "/dashboard");
}

// The first store becomes current by loading, without a pick on this screen, so the stack must
// stay at "/welcome" while the list grows from one to two.
TEST_F(StorePickerTest, ALoadWithoutASelectionOnlyRefreshesTheList) {
  load({store("a")});
  load({store("a"), store("b")});
  EXPECT_EQ(nav.stack(), std::vector<std::string>{"/welcome"});
  EXPECT_EQ(screen.stores().size(), 2);
}

TEST_F(StorePickerTest, CreateNewStoreOpensTheStoreTypeStepInAddStoreMode) {
  screen.createStore();
  EXPECT_EQ(nav.lastLocation(), "/signup/store-type");
  const QVariantMap extra = nav.calls().back().value.toMap();
  EXPECT_EQ(extra.value("isAddingNewStore"), QVariant(true));
  EXPECT_EQ(extra.value("setupToken").toString(), QString());
  EXPECT_EQ(extra.value("name").toString(), QString());
  // Reading a missing key from a QVariantMap also gives a null value, so the key's presence is
  // checked separately from its being null.
  EXPECT_TRUE(extra.contains("email"));
  EXPECT_TRUE(extra.value("email").isNull());
}

class WelcomeTest : public SignInTest {
 protected:
  // Declared before the scoped service that points to it, so it outlives the registration when the
  // members are destroyed in reverse order.
  RecordingUrlLauncher launcher;
  ScopedService<UrlLauncher> scopedLauncher{launcher};
  WelcomeState screen{&locale, nullptr};
};

// Any language other than English goes to English, as the German row shows: the switch does not
// count as French there, yet a tap leads to "en", not "fr".
TEST_F(WelcomeTest, TheLanguageSwitchGoesToFrenchOnlyFromEnglish) {
  const struct {
    const char* start;
    bool frenchShown;
    const char* afterTap;
  } cases[] = {{"en", false, "fr"}, {"fr", true, "en"}, {"de", false, "en"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    ASSERT_TRUE(locale.setLocale(c.start));
    EXPECT_EQ(screen.french(), c.frenchShown);
    screen.toggleLanguage();
    EXPECT_EQ(locale.code(), c.afterTap);
    EXPECT_EQ(screen.french(), std::string(c.afterTap) == "fr");
    EXPECT_EQ(takeHaptics(), std::vector<HapticKind>{HapticKind::light});
  }
}

TEST_F(WelcomeTest, BothLoginsArePushedAboveTheWelcomeScreen) {
  screen.logIn();
  EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/welcome", "/login"}));
  nav.popWith();
  screen.salesperson();
  EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/welcome", "/sales/email"}));
  // The two presses together record a single light haptic.
  EXPECT_EQ(takeHaptics(), std::vector<HapticKind>{HapticKind::light});
}

// The launch count stays at one after the first press, which shows that neither an unavailable
// launcher nor an empty number opens a link.
TEST_F(WelcomeTest, HelpOpensTheConfiguredChatOnlyWhenItCan) {
  AppSettings s = AppSettings::buildDefaults();
  s.supportWhatsApp = "237699000000";
  {
    ScopedSettings scoped(s);
    screen.help();
    ASSERT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(launcher.launched[0], QUrl(QStringLiteral("https://wa.me/237699000000")));
    launcher.launchable = false;
    screen.help();
    EXPECT_EQ(launcher.launched.size(), 1u);
  }
  // Made launchable again, so the empty number is the only reason left for the last press to do
  // nothing.
  launcher.launchable = true;
  s.supportWhatsApp.clear();
  ScopedSettings none(s);
  screen.help();
  EXPECT_EQ(launcher.launched.size(), 1u);
}

}  // namespace
}  // namespace qiro::auth::testing
