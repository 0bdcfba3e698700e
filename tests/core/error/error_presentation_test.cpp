/*
 * Checks the two things done with a caught error: a short text for the user and a private report
 * for the crash reporter. friendlyError does both, so a test can call it just for the report it
 * makes. ScopedCrashReporter puts a reporter in force for a block, and a nested guard takes over
 * until it ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/error/api_exception.h"
#include "core/error/error_presentation.h"
#include "core/utils/money_bound.h"

namespace qiro {
namespace {

// Keeps its own copies of what it is given, in order of arrival, so the reports can be examined
// after the guard has ended.
class RecordingReporter : public CrashReporter {
 public:
  struct Report {
    std::string error;
    std::optional<std::string> stack;
    std::optional<std::string> reason;
  };
  std::vector<Report> reports;
  void recordNonFatal(const std::string& error, const std::optional<std::string>& stack,
                      const std::optional<std::string>& reason) override {
    reports.push_back({error, stack, reason});
  }
};

// Throws from every report, to show that a failing reporter does not disturb the code that
// reports.
class ThrowingReporter : public CrashReporter {
 public:
  void recordNonFatal(const std::string&, const std::optional<std::string>&,
                      const std::optional<std::string>&) override {
    throw std::runtime_error("reporter down");
  }
};

// Timeouts and lost connections read alike, whether they arrive as an HttpFailure or already as an
// ApiException with the code TIMEOUT. An amount over the bound is the one case here with a text of
// its own, and its digits are grouped with commas in English and with spaces in French.
TEST(FriendlyErrorTest, ShowsNoInternetOrTheGenericText) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    const char* english;
    const char* french;
  };
  const Case cases[] = {
      {"connection error", std::make_exception_ptr(HttpFailure(HttpFailureKind::connectionError, "/x")),
       "No internet connection", "Pas de connexion internet"},
      {"receive timeout", std::make_exception_ptr(HttpFailure(HttpFailureKind::receiveTimeout, "/x")),
       "No internet connection", "Pas de connexion internet"},
      {"timeout exception", std::make_exception_ptr(ApiException("TIMEOUT", "slow")), "No internet connection",
       "Pas de connexion internet"},
      {"500 answer",
       std::make_exception_ptr(HttpFailure(HttpFailureKind::badResponse, "/x", HttpResponse{500, nullptr}, "500")),
       "Something went wrong. Try again", "Une erreur est survenue. Réessayer"},
      {"server message is never shown", std::make_exception_ptr(ApiException("WRONG_PIN", "Wrong PIN")),
       "Something went wrong. Try again", "Une erreur est survenue. Réessayer"},
      {"plain error", std::make_exception_ptr(std::runtime_error("oops")), "Something went wrong. Try again",
       "Une erreur est survenue. Réessayer"},
      {"an amount beyond the money bound", std::make_exception_ptr(money::AmountOutOfBounds("amount")),
       "Amounts above 1,000,000,000,000 are not accepted",
       "Les montants au-delà de 1 000 000 000 000 ne sont pas acceptés"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(friendlyError(c.error, Language::english), c.english);
    EXPECT_EQ(friendlyError(c.error, Language::french), c.french);
  }
}

// Of the six calls that can report, only the two made while the recorder is in force may reach it:
// one before any guard, two under the throwing reporter and one after the block are all left out.
TEST(ReportNonFatalTest, GoesToTheReporterInForceOnly) {
  const auto error = std::make_exception_ptr(ApiException("X", "boom"));
  reportNonFatal(error, std::nullopt, "no reporter");  // the desktop: nothing happens

  RecordingReporter reporter;
  {
    ScopedCrashReporter scoped(reporter);
    reportNonFatal(error, "stack", "why");
    // The returned text is not needed; the call is here for its report, which carries "oops" and
    // neither stack nor reason checked beyond the stack.
    friendlyError(std::make_exception_ptr(std::runtime_error("oops")), Language::english);
    // Declared before its guard, so it is destroyed after it and the guard never refers to a dead
    // reporter.
    ThrowingReporter broken;
    ScopedCrashReporter inner(broken);
    EXPECT_NO_THROW(logErrorPrivately(error));
    // The user's text must come back even though the report made on the way throws.
    EXPECT_EQ(friendlyError(error, Language::english), "Something went wrong. Try again");
  }
  ASSERT_EQ(reporter.reports.size(), 2u);
  EXPECT_EQ(reporter.reports[0].error, "ApiException(X): boom");
  EXPECT_EQ(reporter.reports[0].stack, "stack");
  EXPECT_EQ(reporter.reports[0].reason, "why");
  EXPECT_EQ(reporter.reports[1].error, "oops");
  EXPECT_EQ(reporter.reports[1].stack, std::nullopt);

  reportNonFatal(error);  // the guards are gone: nothing reaches the reporter
  EXPECT_EQ(reporter.reports.size(), 2u);
}

}  // namespace
}  // namespace qiro
