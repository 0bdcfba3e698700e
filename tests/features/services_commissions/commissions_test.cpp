// The commission report's cards' formatting and the screen's state (no
// store, failure, empty, and only the latest answer applied).
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/network/completion.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/utils/bootstrap_strings.h"
#include "features/services/presentation/commissions/commissions_state.h"
#include "support/test_support.h"

namespace qiro::test {
namespace {

using namespace services;

// The language changes neither the word "services" nor the comma between thousands, and a count of
// 1 keeps the plural. A whole rate is shown without decimals, 10 as "10%", while 12.5 keeps its
// fraction.
TEST(CommissionCardTest, FormattingIsTheSameInBothLanguages) {
  struct Case {
    CommissionRow row;
    const char* details;
    const char* commission;
  };
  const Case cases[] = {
      {{"Awa", 12.5, 3, 1234567, 154320}, "3 services · 1,234,567 · 12.5%", "154,320"},
      {{"Ben", 10, 1, 5000, 0}, "1 services · 5,000 · 10%", "0"},
      {{"Unassigned", 0, 0, 0, 0}, "0 services · 0 · 0%", "0"},
  };
  for (const Case& c : cases) {
    for (Language language : {Language::english, Language::french}) {
      const CommissionCard card = commissionCard(c.row, 0, language);
      EXPECT_EQ(card.name.toStdString(), c.row.name);
      EXPECT_EQ(card.details.toStdString(), c.details);
      EXPECT_EQ(card.commission.toStdString(), c.commission);
    }
  }
}

// Builds the screen's state over a store bloc and a fetch function whose answers the test releases
// when it chooses, so the moments before, between and after answers can each be checked.
class CommissionsStateTest : public ::testing::Test {
 protected:
  // Tests that expect a request call this before they build the state.
  void loadStore(std::string id) {
    StoreModel::Fields f;
    f.id = std::move(id);
    f.name = "Boutique Akwa";
    run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
    drainEvents();
  }
  CommissionsServices services() {
    CommissionsServices s;
    s.stores = &stores;
    // The first request waits on answers[0], the second on answers[1], and so on. Four completions
    // are prepared, and at() throws on a fifth request.
    s.fetch = [this](std::string storeId) -> Task<Either<std::vector<CommissionRow>>> {
      asked.push_back(storeId);
      // The copy shares its state with the element it was made from: a test sets the element after
      // the request has begun to wait on the copy.
      auto answer = answers.at(asked.size() - 1);
      co_return co_await answer;
    };
    return s;
  }

  // The directory is declared first because the boxes live in it and the store bloc opens its
  // settings from the boxes; destruction runs the other way round.
  QTemporaryDir boxDir;
  BoxStore boxes{boxDir.path().toStdString()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  // Holds the store ids asked for, in order. Its size also picks the answer for the next request.
  std::vector<std::string> asked;
  std::vector<Completion<Either<std::vector<CommissionRow>>>> answers{4};
};

// With no store there is nothing to ask for, so the state is done at once and sends no request.
TEST_F(CommissionsStateTest, WithoutAStoreTheErrorSaysThereIsNoData) {
  CommissionsState state(services(), nullptr);
  EXPECT_FALSE(state.loading());
  EXPECT_EQ(state.error(), "No commission data yet");
  EXPECT_TRUE(asked.empty());
}

TEST_F(CommissionsStateTest, LoadsShowRowsTheMessageOrNothing) {
  loadStore("s1");
  CommissionsState state(services(), nullptr);
  EXPECT_TRUE(state.loading());
  answers[0].set(left("Unable to reach the server. Check your internet connection."));
  drainEvents();
  EXPECT_FALSE(state.loading());
  EXPECT_EQ(state.error(), "Unable to reach the server. Check your internet connection.");
  state.reload();
  // A reload clears the old error right away, before the new answer has arrived.
  EXPECT_EQ(state.error(), "");
  answers[1].set(std::vector<CommissionRow>{});
  drainEvents();
  EXPECT_TRUE(state.empty());
  // The reload asks again for the same store.
  EXPECT_EQ(asked, (std::vector<std::string>{"s1", "s1"}));
}

// Two requests are open at once and answered in reverse order. The rows of the second are shown,
// and the first answer, arriving later, must be dropped instead of overwriting them.
TEST_F(CommissionsStateTest, OnlyTheLatestAnswerStands) {
  loadStore("s1");
  CommissionsState state(services(), nullptr);
  state.reload();
  answers[1].set(std::vector<CommissionRow>{CommissionRow{"Newer", 10, 1, 100, 10}});
  drainEvents();
  answers[0].set(std::vector<CommissionRow>{CommissionRow{"Older", 10, 1, 100, 10}});
  drainEvents();
  ASSERT_EQ(state.cards().size(), 1u);
  EXPECT_EQ(state.cards().front().name, "Newer");
}

// A switch of language reaches what the screen already shows: the error is
// asked for again (its text came with the answer), the cards are made again.
TEST_F(CommissionsStateTest, TheErrorAndTheCardsFollowASwitchOfLanguage) {
  LocaleCubit locale{SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                     .platformLanguage = {}},
                     false};
  ASSERT_TRUE(locale.setLocale("en"));
  CommissionsServices withLocale = services();
  withLocale.locale = &locale;
  {
    // This error is the state's own text, so a switch needs no request, as the count of one
    // further down confirms. The block ends this state before a store is loaded, so it cannot add
    // a request of its own.
    CommissionsState noStore(withLocale, nullptr);
    EXPECT_EQ(noStore.error(), "No commission data yet");
    ASSERT_TRUE(locale.setLocale("fr"));
    drainEvents();
    EXPECT_EQ(noStore.error(), "Aucune donnée de commission pour le moment");
    ASSERT_TRUE(locale.setLocale("en"));
    drainEvents();
  }

  loadStore("s1");
  CommissionsState state(withLocale, nullptr);
  answers[0].set(left("Unable to reach the server. Check your internet connection."));
  drainEvents();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_TRUE(locale.setLocale("fr"));
  drainEvents();
  EXPECT_EQ(asked.size(), 2u) << "the failed report is asked for again";
  EXPECT_TRUE(state.loading());
  // The state has to keep these rows and not just the finished cards, because the switch back to
  // English makes the cards from them without a third request.
  answers[1].set(std::vector<CommissionRow>{CommissionRow{"Awa", 12.5, 3, 1234567, 154320}});
  drainEvents();
  ASSERT_EQ(state.cards().size(), 1u);
  ASSERT_TRUE(locale.setLocale("en"));
  drainEvents();
  EXPECT_EQ(asked.size(), 2u) << "cards are made again without asking the server";
  ASSERT_EQ(state.cards().size(), 1u);
  EXPECT_EQ(state.cards().front().details.toStdString(), "3 services · 1,234,567 · 12.5%");
}

}  // namespace
}  // namespace qiro::test

// The generated registrations of the QML modules the view imports.
void qml_register_types_Qiro_Services();
void qml_register_types_Qiro_Bloc();
void qml_register_types_Qiro_Design();
void qml_register_types_Qiro_Router();

namespace qiro::test {
namespace {

// Qt's message handler is a plain function that carries no state of its own, hence these globals.
// Null means that nothing is being collected.
std::vector<std::string>* g_commissionsViewWarnings = nullptr;
QtMessageHandler g_commissionsPreviousHandler = nullptr;

// Keeps messages of any type but debug that mention a file of the services module; those about
// other modules are not counted. Each message, kept or not, goes on to the previous handler if
// there is one.
void collectCommissionsViewWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_commissionsViewWarnings && type != QtDebugMsg && message.contains(QStringLiteral("qrc:/Qiro/Services"))) {
    g_commissionsViewWarnings->push_back(message.toStdString());
  }
  if (g_commissionsPreviousHandler) g_commissionsPreviousHandler(type, context, message);
}

// Without services the screen loads, shows "No commission data yet" and
// reports no QML warning of its own.
TEST(CommissionsViewTest, TheScreenLoadsWithoutWarnings) {
  // The modules are registered before the component is made, because its imports are resolved when
  // it loads.
  qml_register_types_Qiro_Services();
  qml_register_types_Qiro_Bloc();
  qml_register_types_Qiro_Design();
  qml_register_types_Qiro_Router();
  std::vector<std::string> warnings;
  g_commissionsViewWarnings = &warnings;
  g_commissionsPreviousHandler = qInstallMessageHandler(collectCommissionsViewWarnings);
  {
    // The engine, component and screen end with this block while the handler is still collecting,
    // so warnings given during their destruction count as well.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Qiro/Services/CommissionsScreen.qml")));
    // A failed load leaves this null, and the component's error string then says why.
    std::unique_ptr<QObject> screen(component.create());
    ASSERT_TRUE(screen) << component.errorString().toStdString();
    drainEvents();
    auto* state = screen->findChild<QObject*>(QStringLiteral("commissionsState"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->property("error").toString(), "No commission data yet");
  }
  qInstallMessageHandler(g_commissionsPreviousHandler);
  g_commissionsViewWarnings = nullptr;
  // The message after << is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace qiro::test
