// The members list's state holder: the state sequences of a load, an
// invitation and a removal, what it does without a store or without the
// right to manage, and answers that arrive after a store switch or a close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/employees/domain/employee_cubit.h"
#include "features/employees/employees_fixture.h"

namespace qiro::test {
namespace {

using namespace employees;

// A state as a short text: "initial", "loading", "loaded[a,b]", "inviting[a]", "error:<message>".
std::string describe(const EmployeeState& state) {
  // Joins the ids with commas and no space, in list order: a and b give "[a,b]", and an empty list
  // gives "[]". The brackets keep a loaded but empty list apart from a state without a list.
  const auto ids = [](const std::vector<EmployeeModel>& list) {
    std::string out;
    for (const auto& m : list) out += (out.empty() ? "" : ",") + m.id;
    return "[" + out + "]";
  };
  if (std::holds_alternative<EmployeeInitial>(state)) return "initial";
  if (std::holds_alternative<EmployeeLoading>(state)) return "loading";
  if (const auto* s = std::get_if<EmployeeLoaded>(&state)) return "loaded" + ids(s->employees);
  if (const auto* s = std::get_if<EmployeeInviting>(&state)) return "inviting" + ids(s->employees);
  // Reached when the four checks above fail. std::get throws on any alternative other than
  // EmployeeError, so a new state type needs its own line before this one.
  return "error:" + std::get<EmployeeError>(state).message;
}

class EmployeeCubitTest : public ::testing::Test {
 protected:
  // The listener records changes, not the state at the time it is set: the first test finds
  // "initial" through state() while its recorded sequence starts with "loading".
  EmployeeCubitTest() {
    cubit.setListener([this](const EmployeeState& s) { states.push_back(describe(s)); });
  }
  // Brings the cubit to loaded[a,b], then clears the recorded states and calls so that a test sees
  // what it causes itself. The fresh listAnswer makes a later load wait until the test sets a new
  // answer.
  void loadTwo() {
    repo.listAnswer.set(std::vector<EmployeeModel>{memberNamed("a", "Awa"), memberNamed("b", "Ben")});
    run(cubit.loadEmployees());
    states.clear();
    repo.log.clear();
    repo.listAnswer = {};
  }

  HeldEmployeeRepository repo;
  // Read through the callback below, so a test can withdraw the right to manage after the list has
  // loaded.
  bool owner = true;
  // Members are initialised in declaration order, so repo has to stay above the cubit that is
  // built on it.
  EmployeeCubit cubit{repo, "s1", [this] { return owner; }};
  std::vector<std::string> states;
};

TEST_F(EmployeeCubitTest, LoadingPassesThroughLoadingToTheListOrTheMessage) {
  EXPECT_EQ(describe(cubit.state()), "initial");
  repo.listAnswer.set(std::vector<EmployeeModel>{memberNamed("a", "Awa")});
  run(cubit.loadEmployees());
  EXPECT_EQ(states, (std::vector<std::string>{"loading", "loaded[a]"}));
  states.clear();
  repo.listAnswer = {};
  repo.listAnswer.set(left("No internet connection"));
  run(cubit.loadEmployees());
  EXPECT_EQ(states, (std::vector<std::string>{"loading", "error:No internet connection"}));
}

TEST_F(EmployeeCubitTest, AnInvitationIsAppendedAtTheEndOrTheListComesBack) {
  loadTwo();
  StaffInvitation invitation{.emailSent = false, .employee = memberNamed("c", "Abel"), .tempPin = "5521"};
  repo.inviteAnswer.set(invitation);
  const auto answer = run(cubit.inviteEmployee("abel@x.cm", "Abel"));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, (TempPinResult{.emailSent = false, .tempPin = "5521"}));
  EXPECT_EQ(states, (std::vector<std::string>{"inviting[a,b]", "loaded[a,b,c]"}));
  // The body is compared as dumped text, so key order and spacing count as well as the values.
  EXPECT_EQ(repo.log.back(), R"(add s1 {"email":"abel@x.cm","fullName":"Abel"})");

  states.clear();
  repo.inviteAnswer = {};
  repo.inviteAnswer.set(left("Email in use"));
  EXPECT_FALSE(run(cubit.inviteEmployee("x@x.cm", "X")).has_value());
  // The refusal's message does not become an error state: the caller gets an answer without a
  // value, and the list returns as it was, including c from the first invitation.
  EXPECT_EQ(states, (std::vector<std::string>{"inviting[a,b,c]", "loaded[a,b,c]"}));
}

TEST_F(EmployeeCubitTest, ARemovalShowsAtOnceAndIsUndoneOnRefusal) {
  loadTwo();
  // Not run yet, and removeAnswer is still unset, so the next check sees the list as it stands
  // while the repository call is waiting.
  auto removal = cubit.removeEmployee("a");
  EXPECT_EQ(states, (std::vector<std::string>{"loaded[b]"}));
  repo.removeAnswer.set(left("Owner only"));
  EXPECT_FALSE(run(std::move(removal)));
  // The refused member returns to its old place at the front; appending it would give loaded[b,a].
  EXPECT_EQ(states, (std::vector<std::string>{"loaded[b]", "loaded[a,b]"}));

  states.clear();
  repo.removeAnswer = {};
  repo.removeAnswer.set(Either<void>{});
  EXPECT_TRUE(run(cubit.removeEmployee("zz")));  // not listed: the list stays, the server is still asked
  // Removing an unlisted id still emits one loaded state, with the same two members.
  EXPECT_EQ(states, (std::vector<std::string>{"loaded[a,b]"}));
  EXPECT_EQ(repo.log.back(), "remove s1 zz");
}

TEST_F(EmployeeCubitTest, WithoutAStoreNothingIsAsked) {
  cubit.setStoreId("");
  run(cubit.loadEmployees());
  // The error comes without a "loading" before it, since there is no request to wait for.
  EXPECT_EQ(states, (std::vector<std::string>{"error:No store selected"}));
  EXPECT_FALSE(run(cubit.inviteEmployee("a@x.cm", "A")).has_value());
  EXPECT_FALSE(run(cubit.resendInvite("a")).has_value());
  EXPECT_FALSE(run(cubit.removeEmployee("a")));
  // Still just the load's error: the three refused actions report through their return value and
  // emit no state.
  EXPECT_EQ(states.size(), 1u);
  EXPECT_TRUE(repo.log.empty());
}

TEST_F(EmployeeCubitTest, ASalespersonCannotInviteResendOrRemove) {
  loadTwo();
  owner = false;
  EXPECT_FALSE(run(cubit.inviteEmployee("a@x.cm", "A")).has_value());
  EXPECT_FALSE(run(cubit.resendInvite("a")).has_value());
  EXPECT_FALSE(run(cubit.removeEmployee("a")));
  EXPECT_TRUE(states.empty());
  EXPECT_TRUE(repo.log.empty());
}

TEST_F(EmployeeCubitTest, AnswersForAnotherStoreOrAfterCloseChangeNothing) {
  loadTwo();
  // An invitation sent in s1 and answered after a switch to s2 is not put in s2's list.
  auto invite = cubit.inviteEmployee("c@x.cm", "C");
  // The invitation is already waiting in the repository under s1 when the store changes; its
  // answer is set after the list of s2 has loaded.
  cubit.setStoreId("s2");
  repo.listAnswer.set(std::vector<EmployeeModel>{memberNamed("z", "Zoe")});
  run(cubit.loadEmployees());
  repo.inviteAnswer.set(StaffInvitation{.emailSent = true, .employee = memberNamed("c", "C"), .tempPin = ""});
  // The caller still receives the invitation's result; what is dropped is the change to the list.
  EXPECT_TRUE(run(std::move(invite)).has_value());
  EXPECT_EQ(describe(cubit.state()), "loaded[z]");

  // A list of s1 answered after the switch is dropped as well.
  cubit.setStoreId("s1");
  repo.listAnswer = {};
  auto staleLoad = cubit.loadEmployees();
  cubit.setStoreId("s2");
  repo.listAnswer.set(std::vector<EmployeeModel>{memberNamed("a", "Awa")});
  run(std::move(staleLoad));
  // The state stays at "loading" because the stale answer is discarded and no load was started for
  // s2 after the switch.
  EXPECT_EQ(describe(cubit.state()), "loading");

  // After close, a refused removal restores nothing.
  auto removal = cubit.removeEmployee("z");
  cubit.close();
  states.clear();
  repo.removeAnswer.set(left("refused"));
  // The caller still learns of the refusal after the close, though no state is emitted.
  EXPECT_FALSE(run(std::move(removal)));
  EXPECT_TRUE(states.empty());
}

TEST_F(EmployeeCubitTest, AResendAnswersThePinResultWithoutChangingTheState) {
  loadTwo();
  repo.pinAnswer.set(TempPinResult{.emailSent = true, .tempPin = "7788"});
  const auto answer = run(cubit.resendInvite("b"));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->tempPin, "7788");
  EXPECT_TRUE(states.empty());
  repo.pinAnswer = {};
  repo.pinAnswer.set(left("boom"));
  EXPECT_FALSE(run(cubit.resendInvite("b")).has_value());
}

}  // namespace
}  // namespace qiro::test
