// The salesperson's e-mail and PIN steps.
#include <gtest/gtest.h>

#include "core/error/api_exception.h"
#include "features/auth/presentation/salesperson/sales_email_state.h"
#include "features/auth/presentation/salesperson/sales_pin_states.h"
#include "sign_in_fixture.h"

namespace qiro::auth::testing {
namespace {

class SalesEmailTest : public SignInTest {
 protected:
  // The opening move is forgotten, so nav.calls() holds only what the screen does.
  SalesEmailTest() {
    detach(nav.push("/sales/email"));
    nav.clearCalls();
  }
  SalesEmailState screen{&bloc, nullptr};
};

TEST_F(SalesEmailTest, TheLookupSendsTheTrimmedAddressOnceAndKeepsItsCase) {
  // This address is not complete enough, and lookUp() checks that itself, so a direct call sends
  // nothing either.
  screen.setEmail(QStringLiteral("a@b"));
  EXPECT_FALSE(screen.canLookUp());
  screen.lookUp();
  EXPECT_TRUE(repo.calls.empty());

  repo.hold = true;
  screen.setEmail(QStringLiteral("  Paul@Shop.cm "));
  screen.lookUp();
  EXPECT_TRUE(screen.loading());
  // A second lookup during the first is dropped, which keeps the count at one.
  screen.lookUp();
  ASSERT_EQ(repo.calls.size(), 1u);
  EXPECT_EQ(repo.calls[0], (FakeAuthRepository::Call{"salespersonLookup", {"Paul@Shop.cm"}}));
  repo.lookupAnswer = AnswerData{Json{{"exists", true}}};
  repo.release();
  EXPECT_FALSE(screen.loading());
}

TEST_F(SalesEmailTest, TheAnswerShowsTheStoreOrWhyNot) {
  const struct {
    const char* name;
    Either<AnswerData> answer;
    bool found;
    const char* error;
  } cases[] = {
      {"found", AnswerData{Json{{"exists", true}, {"storeName", "Boutique Akwa"}, {"ownerName", "Amina"}}}, true, ""},
      {"unknown", AnswerData{Json{{"exists", false}}}, false, "No account found. Ask your owner to add you."},
      {"failed", left(std::string("No connection")), false, "No connection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    repo.lookupAnswer = c.answer;
    // Each case uses the same address; going through an empty field makes the next line a real
    // edit, which starts over from the previous result.
    screen.setEmail(QString());
    screen.setEmail(QStringLiteral("paul@shop.cm"));
    screen.lookUp();
    EXPECT_FALSE(screen.loading());
    EXPECT_EQ(screen.found(), c.found);
    EXPECT_EQ(screen.error(), QString::fromUtf8(c.error));
    EXPECT_EQ(screen.email(), QStringLiteral("paul@shop.cm"));
  }
  // The last case failed, so the store name found in the first one must be gone.
  EXPECT_EQ(screen.storeName(), QString());
}

TEST_F(SalesEmailTest, ContinueToPinCarriesTheAddressAndTheFirstLoginFlagAndEditingStartsOver) {
  repo.lookupAnswer = AnswerData{Json{{"exists", true}, {"storeName", "Boutique Akwa"}, {"isFirstLogin", false}}};
  // The leading space is typed on purpose: the PIN step below has to receive the address without
  // it.
  screen.setEmail(QStringLiteral(" paul@shop.cm"));
  screen.lookUp();
  ASSERT_TRUE(screen.found());
  EXPECT_EQ(screen.storeName(), QStringLiteral("Boutique Akwa"));
  screen.continueToPin();
  EXPECT_EQ(nav.lastLocation(), "/sales/pin");
  const QVariantMap extra = nav.calls().back().value.toMap();
  EXPECT_EQ(extra.value(QStringLiteral("email")).toString(), QStringLiteral("paul@shop.cm"));
  // Compared as a QVariant, not through toBool(): a missing key would also convert to false, but
  // it is not equal to a stored false.
  EXPECT_EQ(extra.value(QStringLiteral("isFirstLogin")), QVariant(false));

  // One more letter makes it another address: the store found for the old one is dropped, and a
  // new lookup is possible at once.
  screen.setEmail(QStringLiteral(" paul@shop.cmr"));
  EXPECT_FALSE(screen.found());
  EXPECT_TRUE(screen.canLookUp());
}

class SalesPinTest : public SignInTest {
 protected:
  // Sets only the address; the first-login flag keeps its default, which is true.
  SalesPinTest() {
    detach(nav.push("/sales/email"));
    detach(nav.push("/sales/pin"));
    screen.setEmail(QStringLiteral("paul@shop.cm"));
  }
  void type(const std::string& digits) {
    for (char d : digits) screen.digit(QString(QChar(d)));
  }
  SalesPinState screen{&bloc, nullptr};
};

TEST_F(SalesPinTest, WithoutArgumentsItIsAFirstLoginWithNoEmail) {
  // A second screen with nothing set shows the defaults, since the fixture's screen already has an
  // address.
  SalesPinState bare{&bloc, nullptr};
  EXPECT_TRUE(bare.isFirstLogin());
  EXPECT_EQ(bare.email(), QString());
}

TEST_F(SalesPinTest, AFirstLoginOpensTheOwnPinStepStoresNothingAndStaysBusy) {
  // This answer carries a token for the PIN change but no access token, so there is no session to
  // store yet.
  repo.salespersonLoginAnswer = AnswerData{Json{{"requiresPinChange", true}, {"firstLoginToken", "first-1"}}};
  type("4321");
  EXPECT_EQ(repo.calls.back(), (FakeAuthRepository::Call{"salespersonLogin", {"paul@shop.cm", "4321"}}));
  EXPECT_EQ(nav.lastLocation(), "/sales/new-pin");
  EXPECT_EQ(nav.calls().back().value.toString(), QStringLiteral("first-1"));
  EXPECT_FALSE(stored(SecureStorageService::kAccessToken).has_value());
  // The screen stays busy beneath the step it opened, so a late digit cannot send a second login.
  EXPECT_TRUE(screen.submitting());
  type("1");
  EXPECT_EQ(repo.count("salespersonLogin"), 1u);
  // The own-PIN step's failure is not this screen's answer.
  repo.salespersonSetPinAnswer = left(std::string("Try later"));
  // Sent as the step above would send it. The failure must neither free this screen nor show a
  // message on it.
  bloc.add(AuthSalespersonSetPinEvent{"first-1", "1111"});
  EXPECT_TRUE(screen.submitting());
  EXPECT_EQ(screen.message(), QString());
}

TEST_F(SalesPinTest, SuccessOpensTheSalespersonHomeEvenWithoutAStore) {
  // The role decides the home here: an owner without a store gets the dashboard, a salesperson
  // gets /salesperson.
  repo.salespersonLoginAnswer = signInAnswer(0, "salesperson");
  type("5678");
  test::drainEvents();
  EXPECT_EQ(nav.stack(), std::vector<std::string>{"/salesperson"});
}

TEST_F(SalesPinTest, RefusalsReadAsOnTheOwnersPinStep) {
  // The 2 is the number of attempts left and appears in the message.
  repo.salespersonLoginAnswer = std::unexpected(ApiException("WRONG_PIN", "Wrong", 401, 2));
  type("0000");
  EXPECT_EQ(screen.message(), QStringLiteral("Wrong PIN. 2 attempts remaining."));
  EXPECT_TRUE(screen.errorFlag());
  EXPECT_EQ(screen.filled(), 0);
  // The end of the shake clears the red look by itself, without waiting for the next digit.
  screen.shakeFinished();
  EXPECT_FALSE(screen.errorFlag());
}

}  // namespace
}  // namespace qiro::auth::testing
