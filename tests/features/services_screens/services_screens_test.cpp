/*
 * Drives the states behind the catalogue, the service editor, the jobs list and the job detail
 * without loading any QML, over the repositories and database of the services fixture. A test
 * usually loads a store, builds a state from services(), calls what the screen would call and lets
 * events run. It then checks the state's values, the SQL tables and the notices the state gave.
 * Database failures are made with triggers that abort a write. Later tests switch the language
 * while the states are open.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/l10n/snack_text.h"
#include "core/di/service_registry.h"
#include "core/router/recording_navigator.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "features/employees/data/employee_repository.h"
#include "features/services/presentation/catalog/services_state.h"
#include "features/services/presentation/detail/job_detail_state.h"
#include "features/services/presentation/jobs/jobs_state.h"
#include "features/services/services_fixture.h"
#include "support/test_support.h"

namespace qiro::services {
namespace {

using qiro::test::await;
using qiro::test::drainEvents;

// Adds what the states need beyond the repositories: a store bloc, a navigator that records its
// calls, and an optional member source and locale.
class ServicesScreensTest : public test::ServicesTest {
 protected:
  // The owner role lets every change in these tests through, and the XAF currency is what makes
  // amounts read as FCFA.
  void loadStore() {
    StoreModel::Fields f;
    f.id = "st1";
    f.name = "Boutique Akwa";
    f.role = "owner";
    f.currency = "XAF";
    f.businessType = "hybrid";
    qiro::test::run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
    drainEvents();
  }
  // Each call makes a new bundle from the fixture's current fields, so withMembers and locale must
  // be set before a state is built. The members themselves are read later, when the state asks for
  // them.
  ServicesScreenServices services() {
    ServicesScreenServices s;
    s.stores = &stores;
    s.catalogue = &catalogue();
    s.jobs = &jobs();
    s.secure = &storage;
    s.navigator = &navigator;
    s.locale = locale;
    if (withMembers) {
      s.members = [this](std::string) -> Task<std::optional<std::vector<WorkerMember>>> { co_return members; };
    }
    return s;
  }
  // Takes raw text and not a JSON value, so that a test can also store a user record that does not
  // parse.
  void signIn(const std::string& userJson) {
    qiro::test::run(secure->write(std::string(SecureStorageService::kUserData), userJson));
  }
  // Drains events so that a known job is loaded on return. For an unknown id the state comes back
  // still not loaded.
  std::unique_ptr<JobDetailState> openDetail(const std::string& jobId) {
    auto state = std::make_unique<JobDetailState>(services(), nullptr);
    state->setJobId(QString::fromStdString(jobId));
    drainEvents();
    return state;
  }

  QTemporaryDir boxDir;
  BoxStore boxes{boxDir.path().toStdString()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  qiro::testing::RecordingNavigator navigator{"/jobs"};
  // While this is false the states get no member source at all. When it is true and members is
  // unset, the source exists but answers that it has no list.
  bool withMembers = false;
  std::optional<std::vector<WorkerMember>> members;
  LocaleCubit* locale = nullptr;  // none: English
};

// Collects what a state says in its snack bars, as "kind: text" read in
// `language`.
template <class State>
std::shared_ptr<std::vector<std::string>> noticesOf(State& state, Language language = Language::english) {
  // The test and the connection share the list, so it stays valid for whichever of the two lasts
  // longer.
  auto said = std::make_shared<std::vector<std::string>>();
  // The notice carries a text not yet put into a language, so two collectors on one state can read
  // the same notice in English and in French.
  QObject::connect(&state, &State::notice, [said, language](const qiro::l10n::SnackText& message, const QString& kind) {
    said->push_back((kind + ": " + message.in(language)).toStdString());
  });
  return said;
}

// ---- the catalogue -----------------------------------------------------------------

TEST_F(ServicesScreensTest, SearchMatchesTrimmedTextAnywhereInTheNameInAnyCase) {
  loadStore();
  server.answer("GET", "/api/v1/stores/st1/services", 200,
                R"({"data":{"services":[{"id":"a","name":"Screen repair","price":0,"category":"Phones","durationMinutes":0},
                    {"id":"b","name":"SCREEN GUARD","price":2500,"durationMinutes":15},
                    {"id":"c","name":"Unlock","price":5000,"isActive":false}]}})");
  ServicesState state(services(), nullptr);
  // The answer comes over a socket, so the test spins the event loop until loading is over.
  ASSERT_TRUE(qiro::test::spinUntil([&] { return !state.loading(); }));
  // By name in any case, whatever the server's order.
  EXPECT_EQ(state.services().size(), 3);
  // Sorted by name the order is SCREEN GUARD, Screen repair, Unlock, so this is the repair. Its
  // price of 0 means no fixed price and shows as "Price on request", while its duration of 0 is a
  // value like any other and is shown.
  const QVariantMap second = state.services()[1].toMap();
  EXPECT_EQ(second["priceText"], "Price on request");
  EXPECT_EQ(second["detail"], "Phones · 0 min");
  EXPECT_EQ(state.services()[0].toMap()["detail"], "15 min");
  EXPECT_EQ(state.services()[0].toMap()["priceText"], "2,500 FCFA");
  // Unlock has neither a category nor a duration, which leaves no detail to show.
  EXPECT_FALSE(state.services()[2].toMap()["hasDetail"].toBool());

  // The spaces around the search text are dropped, and "scr" then matches both spellings of
  // screen. The list keeps its order by name.
  state.setSearchText("  scr ");
  std::vector<std::string> names;
  for (const auto& s : state.visible()) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"SCREEN GUARD", "Screen repair"}));
  state.setSearchText("brakes");
  EXPECT_TRUE(state.empty());
}

// Without a store the state fails at once instead of waiting for an answer that nobody will send.
TEST_F(ServicesScreensTest, WithoutAStoreTheCatalogueFailsToLoad) {
  ServicesState state(services(), nullptr);
  EXPECT_FALSE(state.loading());
  EXPECT_EQ(state.error(), "Failed to load services");
}

TEST_F(ServicesScreensTest, TheEditorReadsAmountsAsTypedAndEmptyFieldsAsNone) {
  struct Case {
    const char *price, *description, *duration, *category;
    const char* fields;  // or the message that refuses them
  };
  // "1,500" reads as 1500, "12 500 FCFA" as 12500, and "15000.00" as 15000 because its cents are
  // zero, while "12.5" is refused. An empty price is 0, but an empty duration is null and a typed
  // 0 stays 0. Empty texts are sent as null and not left out, because updateService() keeps the
  // stored value of an absent key.
  const Case cases[] = {
      {"7500", " Glass ", "30", " Phones ",
       R"({"name":"Screen repair","price":7500,"description":"Glass","durationMinutes":30,"category":"Phones"})"},
      {"", "", "", "", R"({"name":"Screen repair","price":0,"description":null,"durationMinutes":null,"category":null})"},
      {"1,500", "  ", " 0 ", "", R"({"name":"Screen repair","price":1500,"description":null,"durationMinutes":0,"category":null})"},
      {"15000.00", "", "", "", R"({"name":"Screen repair","price":15000,"description":null,"durationMinutes":null,"category":null})"},
      {"12 500 FCFA", "", "", "", R"({"name":"Screen repair","price":12500,"description":null,"durationMinutes":null,"category":null})"},
      {"-12,500.75abc", "", "", "", "Enter the amount in figures, such as 12500."},
      {"-200", "", "", "", "Enter an amount of 0 or more."},
      {"12.5", "", "", "", "FCFA amounts have no cents: enter a whole amount."},
      {"7500", "", "thirty", "", "Enter the duration as a whole number of minutes."},
      {"7500", "", "-5", "", "Enter the duration as a whole number of minutes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " / " + c.duration);
    // The name is passed with spaces around it in each case, and the expected objects hold it
    // trimmed.
    const auto fields = ServiceEditorState::fieldsOf(" Screen repair ", c.price, c.description, c.duration,
                                                     c.category, defaultCurrency, Language::english);
    // An expectation that starts with a brace is the object of fields; any other is the message
    // that refuses the input.
    if (c.fields[0] == '{') {
      ASSERT_TRUE(fields.has_value()) << fields.error().message;
      EXPECT_EQ(*fields, Json::parse(c.fields));
    } else {
      ASSERT_FALSE(fields.has_value());
      EXPECT_EQ(fields.error().message, c.fields);
    }
  }
}

// The service with a deletedAt is left out altogether. It is inactive as well, but that is not the
// reason, since the other inactive service is listed and marked.
TEST_F(ServicesScreensTest, ACatalogueShowsInactiveServicesAsSuchByNameAndKeepsDeletedOnesOut) {
  loadStore();
  server.answer("GET", "/api/v1/stores/st1/services", 200,
                R"({"data":{"services":[{"id":"b","name":"water damage check","price":2000,"isActive":false},
                    {"id":"c","name":"Phone unlock","price":5000,"isActive":false,"deletedAt":"2026-12-01T10:00:00Z"},
                    {"id":"a","name":"Screen repair","price":7500}]}})");
  ServicesState state(services(), nullptr);
  ASSERT_TRUE(qiro::test::spinUntil([&] { return !state.loading(); }));
  ASSERT_EQ(state.services().size(), 2);
  const QVariantMap first = state.services()[0].toMap();
  const QVariantMap second = state.services()[1].toMap();
  EXPECT_EQ(first["name"], "Screen repair");
  EXPECT_TRUE(first["active"].toBool());
  EXPECT_EQ(second["name"], "water damage check");
  EXPECT_FALSE(second["active"].toBool());
  EXPECT_EQ(second["inactiveText"], "Inactive");
}

TEST_F(ServicesScreensTest, ASalespersonWithoutTheInventoryRightChangesNoService) {
  struct Case {
    const char* name;
    const char* role;
    Json settings;
    bool allowed;
  };
  // The owner needs no settings. A salesperson needs can_manage_inventory, and another right such
  // as can_discount does not stand in for it.
  const Case cases[] = {
      {"owner", "owner", nullptr, true},
      {"salesperson who manages the inventory", "salesperson", Json{{"can_manage_inventory", true}}, true},
      {"salesperson", "salesperson", Json{{"can_discount", true}}, false},
  };
  exec("INSERT INTO local_services (id, store_id, name, price, is_active) VALUES ('s1', 'st1', 'Phone unlock', 5000, 1)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreModel::Fields f;
    f.id = "st1";
    f.name = "Boutique Akwa";
    f.role = c.role;
    f.currency = "XAF";
    if (!c.settings.is_null()) f.employeeSettings = c.settings;
    // Loads the same store again with this round's role. The two states are built after it, so
    // they start with the rights being tested.
    qiro::test::run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
    drainEvents();
    ServicesState list(services(), nullptr);
    ServiceEditorState editor(services(), nullptr);
    auto said = noticesOf(editor);
    EXPECT_EQ(list.canManage(), c.allowed);
    editor.start(QVariantMap{{"id", "s1"}, {"name", "Phone unlock"}, {"price", 5000}});
    // The price of 1 is a marker: the row holds 1 if the save went through and still 5000 if it
    // was refused.
    editor.save("Phone unlock", "1", "", "", "");
    drainEvents();
    EXPECT_EQ(cell("SELECT price FROM local_services WHERE id = 's1'"), c.allowed ? "1" : "5000");
    if (!c.allowed) {
      EXPECT_EQ(*said, (std::vector<std::string>{
                           "error: Only the owner or an employee who manages the inventory can change services."}));
      // The list must refuse the delete on its own, as the refusal seen so far came from the
      // editor.
      list.deleteService("s1");
      drainEvents();
      EXPECT_EQ(cell("SELECT count(*) FROM local_services"), "1");
    }
    // Puts the price back so that the next round starts from the same row.
    exec("UPDATE local_services SET price = 5000");
  }
}

TEST_F(ServicesScreensTest, TheEditorSavesNewAndEditedServicesAndAnswersTrue) {
  loadStore();
  ServiceEditorState editor(services(), nullptr);
  auto said = noticesOf(editor);
  int saved = 0;
  QObject::connect(&editor, &ServiceEditorState::saved, [&] { ++saved; });
  EXPECT_EQ(editor.title(), "Add service");
  EXPECT_EQ(editor.priceLabel(), "Price (FCFA)");
  // A blank name is refused with a message, and the saved signal is not given: the count is still
  // 1 after the next, valid save.
  editor.save("  ", "100", "", "", "");
  EXPECT_EQ(*said, (std::vector<std::string>{"error: Enter a service name"}));
  editor.save("Screen repair", "7500", "", "30", "");
  drainEvents();
  EXPECT_EQ(saved, 1);
  // Joining the columns lets a single cell check three values of the new row.
  EXPECT_EQ(cell("SELECT name || ' ' || price || ' ' || duration_minutes FROM local_services"), "Screen repair 7500 30");

  const std::string id = cell("SELECT id FROM local_services");
  // Passing an id turns the editor from adding to editing. It shows what it is given, here a price
  // of 0 although the row holds 7500, and a price of 0 appears as "0" and not as an empty field.
  editor.start(QVariantMap{{"id", QString::fromStdString(id)}, {"name", "Screen repair"}, {"price", 0},
                           {"durationMinutes", 30}});
  EXPECT_EQ(editor.title(), "Edit service");
  EXPECT_EQ(editor.price(), "0");
  EXPECT_EQ(editor.duration(), "30");
  editor.save("Screen repair", "8000", "", "30", "");
  drainEvents();
  EXPECT_EQ(saved, 2);
  // Still one row: the save changed the service with the given id and did not add another.
  EXPECT_EQ(cell("SELECT price || ' ' || duration_minutes FROM local_services"), "8000 30");
  EXPECT_EQ(said->back(), "success: Service saved");

  // Emptying the minutes clears them, here and in what is sent.
  editor.save("Screen repair", "8000", "", " ", "");
  drainEvents();
  EXPECT_EQ(saved, 3);
  // In SQL, joining with NULL gives NULL, so ifnull is needed to keep the price readable when the
  // duration is cleared.
  EXPECT_EQ(cell("SELECT price || ' ' || ifnull(duration_minutes, 'none') FROM local_services"), "8000 none");
  // json_type gives the text "null" for a key that holds JSON null, but SQL NULL for a key that is
  // absent. This therefore shows that the cleared duration is really sent.
  EXPECT_EQ(cell("SELECT json_type(payload, '$.durationMinutes') FROM sync_queue WHERE id = 'service_" + id + "'"),
            "null");
}

// ---- the jobs list ------------------------------------------------------------------

TEST_F(ServicesScreensTest, TheJobsListStates) {
  // Without a store the list is neither loading nor empty: empty is kept for a store that has no
  // jobs to show.
  JobsState none(services(), nullptr);
  EXPECT_FALSE(none.hasStore());
  EXPECT_FALSE(none.loading());
  EXPECT_FALSE(none.empty());

  loadStore();
  JobsState state(services(), nullptr);
  EXPECT_TRUE(state.hasStore());
  EXPECT_TRUE(state.empty());
  // Blank inputs count as not given, so the job has no customer name and its title falls back to
  // "Job". Creating a job also opens its detail, with the new job's id passed along.
  state.createJob("  ", " ", "");
  drainEvents();
  ASSERT_EQ(state.model().rowCount(), 1);
  EXPECT_EQ(state.model().rows()[0].displayTitle(), "Job");
  EXPECT_EQ(state.model().rows()[0].customerName, std::nullopt);
  ASSERT_EQ(navigator.calls().size(), 1u);
  EXPECT_EQ(navigator.calls()[0].location, "/job-detail");
  EXPECT_EQ(navigator.calls()[0].value.toString().toStdString(), state.model().rows()[0].id);

  // A failed creation says so and opens nothing.
  auto said = noticesOf(state);
  // The trigger aborts the insert inside the database, so the failure comes up through the
  // repository as a real one would.
  exec("CREATE TRIGGER fault BEFORE INSERT ON local_service_jobs BEGIN SELECT RAISE(ABORT, 'x'); END");
  state.createJob("Corolla", "", "");
  drainEvents();
  EXPECT_EQ(*said, (std::vector<std::string>{"error: Something went wrong, please try again."}));
  // Still the one call from the job created earlier, so the failed creation did not navigate.
  EXPECT_EQ(navigator.calls().size(), 1u);
}

TEST_F(ServicesScreensTest, CancellingAJobWithADepositSaysWhatBecomesOfItAndTheJobStaysFindable) {
  loadStore();
  const JobModel job = await(jobs().createJob(std::nullopt, std::nullopt, std::string("Corolla"), "st1"));
  await(jobs().saveItems(job.id, "st1", {JobItemModel{.id = "l1", .jobId = job.id, .itemType = "service",
                                                      .itemName = "Brakes", .quantity = 1, .unitPrice = 20000,
                                                      .totalPrice = 20000}}));
  // The list is opened before the job is cancelled, so the test can watch the row leave it.
  JobsState list(services(), nullptr);
  drainEvents();
  ASSERT_EQ(list.model().rowCount(), 1);

  auto state = openDetail(job.id);
  auto said = noticesOf(*state);
  // With no deposit paid the question is one sentence; the part about the money appears only once
  // there is some.
  EXPECT_EQ(state->cancelMessage(), "This job will be cancelled.");
  // The payment is made through the repository and not through the open state, so the test reloads
  // the state before reading the new message.
  await(jobs().addPayment(job.id, "st1", 5000));
  await(state->reload());
  EXPECT_EQ(state->cancelMessage(),
            "This job will be cancelled. Its deposit of 5,000 FCFA stays recorded on the job and is not paid back by "
            "the app: give it back to the customer if it is owed. Cancelled jobs stay under \"Closed\" in the jobs "
            "list.");
  state->cancelJob();
  drainEvents();
  EXPECT_EQ(state->status(), "cancelled");
  // A deposit turns the notice into a warning that repeats the amount, because cancelling does not
  // pay it back.
  EXPECT_EQ(*said, (std::vector<std::string>{"warning: Job cancelled. Remember the deposit of 5,000 FCFA."}));

  // It leaves the active jobs and is found under the closed ones, deposit and all.
  ASSERT_TRUE(qiro::test::spinUntil([&] { return list.model().rowCount() == 0; }));
  list.setShowClosed(true);
  ASSERT_TRUE(qiro::test::spinUntil([&] { return list.model().rowCount() == 1; }));
  EXPECT_EQ(list.model().rows()[0].id, job.id);
  EXPECT_EQ(list.model().rows()[0].amountPaid, 5000);
  // Cancelled, it owes nothing: no amber balance of the 15,000 left unpaid.
  JobListModel& rows = list.model();
  // roleNames() goes from number to name, and key() looks the number up again, so the values are
  // read by the names a QML delegate would use.
  const auto role = [&](const QByteArray& name) { return rows.data(rows.index(0), rows.roleNames().key(name)); };
  EXPECT_EQ(role("balanceText").toString(), "0 FCFA");
  EXPECT_FALSE(role("balanceDue").toBool());
  EXPECT_EQ(role("balanceTone").toString(), "muted");
  EXPECT_FALSE(list.empty());
  list.setShowClosed(false);
  ASSERT_TRUE(qiro::test::spinUntil([&] { return list.model().rowCount() == 0; }));
  // Empty refers to the jobs being shown: the cancelled job still exists, but the active list has
  // none.
  EXPECT_TRUE(list.empty());
}

// ---- the job detail --------------------------------------------------------------

TEST_F(ServicesScreensTest, WorkersAreMeFirstThenTheMembers) {
  struct Case {
    std::string user;
    std::optional<std::vector<WorkerMember>> members;
    std::vector<std::pair<std::string, std::string>> workers;
    std::string me;
  };
  using W = std::vector<std::pair<std::string, std::string>>;
  // The signed-in user comes first, as "Me" when the name is blank, and a record without an id
  // counts as no user. A member's blank name falls back to the email and then to "Worker", while "
  // Jean " keeps its spaces. A member with the user's own id is not listed twice: it moves to the
  // front and supplies the missing name.
  const Case cases[] = {
      {R"({"id":"u1","fullName":"Awa"})", std::nullopt, W{{"u1", "Awa"}}, "u1"},
      {R"({"id":"u1","fullName":"  "})", std::nullopt, W{{"u1", "Me"}}, "u1"},
      {R"({"fullName":"Awa"})", std::nullopt, W{}, ""},
      {R"(not json)", std::nullopt, W{}, ""},
      // Read as no user, like any text that is not JSON.
      {qiro::test::nestedTooDeep(R"("id":"u1","fullName":"Awa")"), std::nullopt, W{}, ""},
      {R"({"id":"u1"})",
       std::vector<WorkerMember>{{"m1", "  ", "m1@qiro.test"}, {"m2", "", std::nullopt}, {"u1", "Awa Owner", std::nullopt},
                                 {"m3", " Jean ", std::nullopt}},
       W{{"u1", "Awa Owner"}, {"m1", "m1@qiro.test"}, {"m2", "Worker"}, {"m3", " Jean "}}, "u1"},
  };
  loadStore();
  const JobModel job = await(jobs().createJob(std::nullopt, std::nullopt, std::nullopt, "st1"));
  for (const Case& c : cases) {
    signIn(c.user);
    withMembers = true;
    members = c.members;
    auto state = openDetail(job.id);
    // Only the first 60 characters go into the message, which keeps a deeply nested record from
    // flooding it.
    EXPECT_EQ(state->workers(), c.workers) << c.user.substr(0, 60);
    EXPECT_EQ(state->meId(), c.me) << c.user.substr(0, 60);
    EXPECT_TRUE(state->loaded());
  }
}

// A member directory that answers what the test gives it, or fails.
class FakeMemberDirectory : public employees::EmployeeRepository {
 public:
  Task<Either<std::vector<EmployeeModel>>> getEmployees(std::string storeId) override {
    asked.push_back(storeId);
    if (!answer) co_return left("Could not reach the server.");
    co_return *answer;
  }
  // Unset makes getEmployees() fail, which is not the same as answering with an empty list.
  std::optional<std::vector<EmployeeModel>> answer;
  std::vector<std::string> asked;
};

TEST_F(ServicesScreensTest, TheWorkersListNamesTheDirectorysMembersAfterMe) {
  loadStore();
  signIn(R"({"id":"u1","fullName":"Awa"})");
  const JobModel job = await(jobs().createJob(std::nullopt, std::nullopt, std::nullopt, "st1"));
  FakeMemberDirectory directory;
  // The directory has to be registered before the services in force are read below, because their
  // member source is built on it.
  ScopedService<employees::EmployeeRepository> scopedDirectory{directory};
  // Only the member source is taken from the services in force; the rest of the bundle stays the
  // fixture's. What is tested is the path from the employee repository to the workers list.
  const auto members = ServicesScreenServices::inForce().members;
  ASSERT_TRUE(members) << "the member directory in force feeds the workers";

  EmployeeModel jean;
  jean.id = "m1";
  jean.fullName = "Jean Kamga";
  EmployeeModel invited;
  invited.id = "m2";
  invited.email = "m2@qiro.test";
  using W = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::optional<std::vector<EmployeeModel>> answer;
    W workers;
  };
  // The invited member has no name and is listed by email. When the directory fails, the signed-in
  // user alone remains and the job still loads.
  const Case cases[] = {
      {std::vector<EmployeeModel>{jean, invited}, W{{"u1", "Awa"}, {"m1", "Jean Kamga"}, {"m2", "m2@qiro.test"}}},
      {std::nullopt, W{{"u1", "Awa"}}},
  };
  for (const Case& c : cases) {
    directory.answer = c.answer;
    directory.asked.clear();
    ServicesScreenServices s = services();
    s.members = members;
    auto state = std::make_unique<JobDetailState>(std::move(s), nullptr);
    state->setJobId(QString::fromStdString(job.id));
    drainEvents();
    // Opening the detail asks the directory once, for the current store.
    EXPECT_EQ(directory.asked, std::vector<std::string>{"st1"});
    EXPECT_EQ(state->workers(), c.workers);
    EXPECT_EQ(state->meId(), "u1");
    EXPECT_TRUE(state->loaded());
  }
}

// Walks one job from empty to completed. Completing needs at least one item and no remaining
// balance, and the steps change items, discount and deposits to move that balance.
TEST_F(ServicesScreensTest, CompleteIsOfferedOnlyWithItemsAndNothingOwed) {
  loadStore();
  signIn(R"({"id":"u1","fullName":"Awa"})");
  addService("s1", "Screen repair", 0);
  addService("s2", "Unlock", 5000);
  const JobModel job = await(jobs().createJob(std::nullopt, std::nullopt, std::string("Phone"), "st1"));
  auto state = openDetail(job.id);
  auto said = noticesOf(*state);
  EXPECT_FALSE(state->canComplete()) << "no items";
  EXPECT_EQ(state->remainingNote(), "");

  // A service without a price asks for one; two adds of one service give two lines.
  QString asked;
  QObject::connect(state.get(), &JobDetailState::priceNeeded, [&](const QString& t) { asked = t; });
  // The value -1 marks that no quantity has been asked for yet.
  int maximum = -1;
  QObject::connect(state.get(), &JobDetailState::quantityNeeded,
                   [&](int, bool, int max, const QString&) { maximum = max; });
  // The options must be loaded before one is picked, since pickOption() takes a position in that
  // list. Here 0 is Screen repair and 1 is Unlock.
  await(state->runCatalog());
  state->pickOption(0);
  EXPECT_EQ(asked, "Price for Screen repair");
  // An empty price is accepted as 0 and leads on to the quantity, which for a service may go up to
  // 9999.
  state->setPendingPrice("");
  EXPECT_EQ(maximum, 9999);
  state->addPending(1);
  drainEvents();
  state->pickOption(1);
  state->addPending(2);
  drainEvents();
  state->pickOption(1);
  state->addPending(1);
  drainEvents();
  ASSERT_EQ(state->job()->items.size(), 3u);
  EXPECT_EQ(state->job()->items[0].unitPrice, 0);
  // Both lines point to the same service but have ids of their own, so one can be removed without
  // the other.
  EXPECT_EQ(state->job()->items[1].storeServiceId, state->job()->items[2].storeServiceId);
  EXPECT_NE(state->job()->items[1].id, state->job()->items[2].id);
  // The signed-in user is entered as the worker without being chosen.
  EXPECT_EQ(state->job()->items[1].performedBy, "u1");
  EXPECT_EQ(state->items()[1].toMap()["workerText"], "By: Awa");
  // The repair adds 0 and the two Unlock lines add 2 × 5,000 and 1 × 5,000, which makes 15,000.
  EXPECT_EQ(state->remainingNote(), "Record the remaining 15,000 FCFA before completing.");
  EXPECT_FALSE(state->canComplete());

  // The discount is capped at the items total; the deposit prefilled with and capped at the balance.
  EXPECT_EQ(state->discountPrefill(), "");
  state->setDiscount("1000");
  drainEvents();
  EXPECT_EQ(state->job()->discountAmount, 1000);
  EXPECT_EQ(state->discountPrefill(), "1000");
  // The 15,000 of items less the discount of 1,000 leaves 14,000 to pay.
  EXPECT_EQ(state->depositPrefill(), "14000");
  // A deposit of 0 is ignored without a notice, whereas text that is no amount brings the one
  // message expected below.
  state->addDeposit("0");
  state->addDeposit("abc");
  drainEvents();
  EXPECT_TRUE(state->job()->payments.empty());
  EXPECT_EQ(*said, (std::vector<std::string>{"error: Enter the amount in figures, such as 12500."}));
  said->clear();
  state->addDeposit("4000");
  drainEvents();
  // After the first 4,000 only 10,000 is owed, so this deposit is cut to 10,000 and the amount
  // paid becomes 14,000. With nothing left to pay, deposits close and completing opens.
  state->addDeposit("999999");
  drainEvents();
  EXPECT_EQ(state->job()->amountPaid, 14000);
  EXPECT_FALSE(state->canDeposit());
  EXPECT_TRUE(state->canComplete());
  EXPECT_EQ(state->payments()[0].toMap()["method"], "cash");
  // The cap is the items total of 15,000, not the balance, which is already 0 at this point.
  state->setDiscount("99999");
  drainEvents();
  EXPECT_EQ(state->job()->discountAmount, 15000);

  // Removing an item needs no question; the balance follows.
  state->removeItem(QString::fromStdString(state->job()->items[2].id));
  drainEvents();
  EXPECT_EQ(state->job()->items.size(), 2u);
  // Removing one Unlock line leaves items worth 10,000, and the discount covers all of it, so the
  // sale comes to 0.
  EXPECT_EQ(state->completeMessage(), "This records a sale of 0 FCFA and closes the job.");
  state->complete();
  drainEvents();
  EXPECT_TRUE(state->isCompleted());
  EXPECT_EQ(said->back(), "neutral: Job completed.");
  // The sale made from the job is credited to the signed-in user.
  EXPECT_EQ(cell("SELECT salesperson_id FROM local_sales"), "u1");
  // The notices were cleared before the first valid deposit, so the capped amounts and the removed
  // item passed without one.
  EXPECT_TRUE(said->size() == 1) << said->front();
}

TEST_F(ServicesScreensTest, ThePromptsReadAmountsWithTheirSeparators) {
  loadStore();
  addService("s1", "Screen repair", 0);
  const JobModel job = await(jobs().createJob(std::nullopt, std::nullopt, std::string("Phone"), "st1"));
  auto state = openDetail(job.id);
  auto said = noticesOf(*state);
  await(state->runCatalog());
  state->pickOption(0);
  // Decimals that are all zero are accepted, so this reads as 15000.
  state->setPendingPrice("15000.00");
  state->addPending(1);
  drainEvents();
  ASSERT_EQ(state->job()->items.size(), 1u);
  EXPECT_EQ(state->job()->items[0].unitPrice, 15000);

  // A price that is not a whole amount adds nothing and says why.
  state->pickOption(0);
  state->setPendingPrice("12,500.75");
  state->addPending(1);
  drainEvents();
  EXPECT_EQ(state->job()->items.size(), 1u);
  EXPECT_EQ(*said, (std::vector<std::string>{"error: FCFA amounts have no cents: enter a whole amount."}));
  said->clear();

  // A line past the money bound (2×10^11 × 6), or one taking the job past
  // it, adds nothing and says why.
  for (const auto& [price, quantity] : {std::pair{"200000000000", 6}, std::pair{"999999999999", 1}}) {
    // The first line alone comes to 1,200,000,000,000. The second is under the bound by itself,
    // but with the 15,000 already on the job it would make 1,000,000,014,999.
    state->pickOption(0);
    state->setPendingPrice(price);
    state->addPending(quantity);
    drainEvents();
    EXPECT_EQ(state->job()->items.size(), 1u) << price;
  }
  EXPECT_EQ(*said, (std::vector<std::string>(2, "error: Amounts above 1,000,000,000,000 are not accepted")));
  // The job's total is untouched by the refused lines.
  EXPECT_EQ(state->totalText(), "15,000 FCFA");

  state->setDiscount("1 000");
  drainEvents();
  EXPECT_EQ(state->job()->discountAmount, 1000);
  // A dot followed by three digits separates thousands, so "2.500" is 2500 and not two and a half.
  // The space in "1 000" above is read the same way.
  state->addDeposit("2.500");
  drainEvents();
  EXPECT_EQ(state->job()->amountPaid, 2500);
}

TEST_F(ServicesScreensTest, AProductWithoutStockOpensNoQuantitySheet) {
  loadStore();
  addProduct("p1", "Charger", 3000, 0);
  addProduct("p2", "Cable", 1000, 3);
  const JobModel job = await(jobs().createJob(std::nullopt, std::nullopt, std::nullopt, "st1"));
  auto state = openDetail(job.id);
  auto said = noticesOf(*state);
  // Collects each maximum the state asks for, so a quantity request for the product without stock
  // would show up as an extra element.
  std::vector<int> maxima;
  QObject::connect(state.get(), &JobDetailState::quantityNeeded,
                   [&](int, bool, int max, const QString&) { maxima.push_back(max); });
  await(state->runCatalog());
  state->pickOption(0);
  EXPECT_EQ(*said, (std::vector<std::string>{"error: This product is out of stock."}));
  // After the refused pick nothing may be left pending, so this call has to add no line.
  state->addPending(1);
  drainEvents();
  EXPECT_TRUE(state->job()->items.empty());
  state->pickOption(1);
  // One request only, limited to the 3 in stock rather than the 9999 allowed for a service.
  EXPECT_EQ(maxima, (std::vector<int>{3}));
  state->addPending(2);
  drainEvents();
  ASSERT_EQ(state->job()->items.size(), 1u);
  // Nobody is signed in here, so the line has no worker and the text for it is empty.
  EXPECT_EQ(state->job()->items[0].performedBy, std::nullopt);
  EXPECT_EQ(state->items()[0].toMap()["workerText"], "");
}

TEST_F(ServicesScreensTest, AFailedChangeSaysSoAndKeepsTheJobShown) {
  loadStore();
  const JobModel job = await(jobs().createJob(std::nullopt, std::nullopt, std::string("Phone"), "st1"));
  auto state = openDetail(job.id);
  auto said = noticesOf(*state);
  // The trigger aborts any change to a job's row, so the status change fails in the database.
  exec("CREATE TRIGGER fault BEFORE UPDATE ON local_service_jobs BEGIN SELECT RAISE(ABORT, 'x'); END");
  state->setStatus("ready");
  drainEvents();
  EXPECT_EQ(*said, (std::vector<std::string>{"error: Something went wrong, please try again."}));
  // The state goes on showing the stored status, not the one that was asked for, and it is no
  // longer busy, so the user can try again.
  EXPECT_EQ(state->status(), "open");
  EXPECT_FALSE(state->busy());
  exec("DROP TRIGGER fault");
  // The same open state works again once the cause is gone, without being opened anew.
  state->cancelJob();
  drainEvents();
  EXPECT_EQ(state->status(), "cancelled");
  // Cancelling is not final: a cancelled job can be put back in progress.
  state->setStatus("in_progress");
  drainEvents();
  EXPECT_EQ(state->status(), "in_progress");
}

// ---- the language ----------------------------------------------------------------

// The value of `role` in the jobs list's row titled `title`.
QString jobRole(JobsState& state, const std::string& title, const QByteArray& role) {
  JobListModel& model = state.model();
  const int r = model.roleNames().key(role);
  for (int i = 0; i < model.rowCount(); ++i) {
    if (model.rows()[static_cast<std::size_t>(i)].displayTitle() == title) return model.data(model.index(i), r).toString();
  }
  // Naming the title makes a missing row show up clearly in a failed comparison, where an empty
  // text would not.
  return QStringLiteral("no row ") + QString::fromStdString(title);
}

// Every text the screens' states make comes from the tables in the user's
// language, and follows a switch of language while the screens are open:
// the lists and labels are told to read their texts again.
TEST_F(ServicesScreensTest, TheScreensTextsAreFrenchInFrenchAndFollowASwitch) {
  LocaleCubit french{SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                     .platformLanguage = {}},
                     false};
  // Set before any state is built, because services() copies this pointer into the bundle it
  // returns.
  locale = &french;
  // Built while no store is loaded. It keeps that error after the store arrives, which gives the
  // cases below an error text to follow through the switch.
  ServicesState noStore(services(), nullptr);
  loadStore();
  for (const auto& [title, status] : std::vector<std::pair<std::string, std::string>>{
           {"Opened", "open"}, {"Started", "in_progress"}, {"Done", "ready"},
           {"Checked out", "completed"}, {"Dropped", "cancelled"}}) {
    const JobModel job = await(jobs().createJob(std::nullopt, std::nullopt, title, "st1"));
    // Writes the status directly, so that a completed job exists without going through a checkout.
    exec("UPDATE local_service_jobs SET status = ? WHERE id = ?", {status, job.id});
  }
  const JobModel owing = await(jobs().createJob(std::nullopt, std::nullopt, std::string("Owing"), "st1"));
  await(jobs().saveItems(owing.id, "st1", {JobItemModel{.id = "l1", .jobId = owing.id, .itemType = "service",
                                                        .itemName = "Brakes", .quantity = 1, .unitPrice = 2000,
                                                        .totalPrice = 2000}}));
  // Two lists are needed because completed and cancelled jobs appear only in the closed one.
  JobsState active(services(), nullptr);
  JobsState closed(services(), nullptr);
  closed.setShowClosed(true);
  drainEvents();
  ServiceEditorState editor(services(), nullptr);
  auto detail = openDetail(owing.id);
  // No job has this id, so the state stays unloaded and supplies the title shown while loading.
  auto unknown = openDetail("nope");

  struct Case {
    const char* what;
    // A function and not a value, so that the same text can be read once before the switch and
    // again after it.
    std::function<QString()> read;
    const char* english;
    const char* french;
  };
  const std::vector<Case> cases = {
      {"open chip", [&] { return jobRole(active, "Opened", "statusLabel"); }, "Open", "Ouvert"},
      {"in progress chip", [&] { return jobRole(active, "Started", "statusLabel"); }, "In progress", "En cours"},
      {"ready chip", [&] { return jobRole(active, "Done", "statusLabel"); }, "Ready", "Prêt"},
      {"completed chip", [&] { return jobRole(closed, "Checked out", "statusLabel"); }, "Completed", "Terminé"},
      {"cancelled chip", [&] { return jobRole(closed, "Dropped", "statusLabel"); }, "Cancelled", "Annulé"},
      {"no current store", [&] { return noStore.error(); }, "Failed to load services",
       "Échec du chargement des services"},
      {"editor title", [&] { return editor.title(); }, "Add service", "Ajouter un service"},
      {"editor price label", [&] { return editor.priceLabel(); }, "Price (FCFA)", "Prix (FCFA)"},
      {"job loading", [&] { return unknown->title(); }, "Job", "Travail"},
      {"complete button", [&] { return detail->completeLabel(); }, "Complete & checkout", "Terminer et encaisser"},
      {"remaining note", [&] { return detail->remainingNote(); }, "Record the remaining 2,000 FCFA before completing.",
       "Enregistrez le reste de 2,000 FCFA avant de terminer."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read().toStdString(), c.english) << c.what;

  // The spies are made after the English texts have been read and just before the switch, so they
  // count only the signals the switch causes.
  QSignalSpy activeRows(&active.model(), &QAbstractItemModel::dataChanged);
  QSignalSpy closedRows(&closed.model(), &QAbstractItemModel::dataChanged);
  QSignalSpy catalogueTold(&noStore, &ServicesState::changed);
  QSignalSpy editorTold(&editor, &ServiceEditorState::changed);
  QSignalSpy detailTold(detail.get(), &JobDetailState::changed);
  QSignalSpy loadingTold(unknown.get(), &JobDetailState::changed);
  ASSERT_TRUE(french.setLocale("fr"));
  for (const Case& c : cases) EXPECT_EQ(c.read().toStdString(), c.french) << c.what;
  // Reading a text afresh already gives French, but a view reads again only when a signal tells it
  // to, so each state and model must have given one.
  for (QSignalSpy* told : {&activeRows, &closedRows, &catalogueTold, &editorTold, &detailTold, &loadingTold}) {
    EXPECT_GT(told->count(), 0) << told->signal().toStdString();
  }
  const QModelIndex last = active.model().index(active.model().rowCount() - 1);
  ASSERT_FALSE(activeRows.isEmpty());
  // The signal has to span the first row to the last; a narrower range would leave the other rows
  // on screen in the old language.
  EXPECT_EQ(activeRows.back().at(0).toModelIndex().row(), 0);
  EXPECT_EQ(activeRows.back().at(1).toModelIndex(), last);

  // What the screens say after a switch is French too.
  addService("s1", "Phone unlock", 5000);
  ServicesState catalogue(services(), nullptr);
  // The notice is read in the language now in force, which is French at this point.
  auto said = noticesOf(catalogue, french.language());
  catalogue.deleteService("s1");
  drainEvents();
  EXPECT_EQ(*said, (std::vector<std::string>{"success: Service supprimé"}));
}

// A failure the repository words itself (in the language of the moment,
// English here) is one of our texts: the bar reads it in the language shown,
// French after a switch, not as the repository finished it.
TEST_F(ServicesScreensTest, ARepositorysOwnFailureReadsInTheLanguageShown) {
  loadStore();
  addService("s1", "Phone unlock", 5000);
  ServicesState catalogue(services(), nullptr);
  // Both collectors listen to the same state, so one failure is read in two languages.
  auto english = noticesOf(catalogue, Language::english);
  auto french = noticesOf(catalogue, Language::french);
  // Makes the repository's own delete fail, so the message comes from the repository and not from
  // a check in the state.
  exec("CREATE TRIGGER fault BEFORE DELETE ON local_services BEGIN SELECT RAISE(ABORT, 'x'); END");
  catalogue.deleteService("s1");
  drainEvents();
  EXPECT_EQ(*english, (std::vector<std::string>{"error: Something went wrong.\nPlease try again."}));
  EXPECT_EQ(*french, (std::vector<std::string>{"error: Une erreur s'est produite.\nVeuillez réessayer."}));
}

// An id without a row is not reported as an error: the state stays unloaded and keeps the
// placeholder title.
TEST_F(ServicesScreensTest, AnUnknownJobStaysLoading) {
  auto state = openDetail("nope");
  EXPECT_FALSE(state->loaded());
  EXPECT_EQ(state->title(), "Job");
}

}  // namespace
}  // namespace qiro::services
