// The bug report: the composed text as it reaches the server, in English
// and in French, the refused form, the two failure texts, one report per
// tap and the close with the result true.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "features/settings/presentation/support/bug_report_state.h"
#include "support/snack_text.h"
#include "support_fixture.h"

namespace qiro::settings::testing {
namespace {

class BugReportTest : public SupportTest {
 protected:
  // The form closes by popping a page, so its own page has to be on the stack first. The push is
  // detached because nobody here waits for its result.
  BugReportTest() { detach(nav.push("/support/bug-report")); }
  std::unique_ptr<BugReportState> form() { return std::make_unique<BugReportState>(services(), nullptr); }
  // Waits for the answer, then runs what is still queued, such as the closing of the page. An
  // ASSERT that fails in a helper leaves only the helper, so the test's own checks still run after
  // a time-out.
  void finish(BugReportState& report) {
    ASSERT_TRUE(test::spinUntil([&] { return !report.submitting(); }));
    test::drainEvents();
  }
};

TEST_F(BugReportTest, TheReportIsSentAsComposedInTheLanguageOfTheMoment) {
  server.answer("POST", kTicketsPath, 201, R"({"data":{"ticketId":"b1"}})");
  struct Case {
    const char* name;
    bool french;
    const char* severity;  // nullptr: left alone
    // Two spaces, an empty string and a padded text are the three inputs. The first two count as
    // no expectation and give "N/A" in English and "N/D" in French; " A receipt " is trimmed.
    const char* expected;
    const char* text;
  };
  const std::vector<Case> cases{
      {"English, severity left alone, no expectation", false, nullptr, "  ",
       "Severity: major\n\nSteps to reproduce:\nOpen the till\n\nExpected behavior:\nN/A\n\n"
       "Actual behavior:\nIt closes\n"},
      {"French, critical, an expectation", true, "critical", " A receipt ",
       "Sévérité: critical\n\nÉtapes de reproduction:\nOpen the till\n\nComportement attendu:\nA receipt\n\n"
       "Comportement observé:\nIt closes\n"},
      {"French, no expectation", true, "minor", "",
       "Sévérité: minor\n\nÉtapes de reproduction:\nOpen the till\n\nComportement attendu:\nN/D\n\n"
       "Comportement observé:\nIt closes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The language stays French for the rest of the loop, so the English case has to come first.
    if (c.french) french();
    auto report = form();
    QSignalSpy submitted(report.get(), &BugReportState::submitted);
    if (c.severity) report->setSeverity(c.severity);
    // Each field is trimmed before it is composed: " Crash " is sent as "Crash", and the line
    // break after "Open the till" goes, so the blank line that follows the steps belongs to the
    // template. The severity word is sent as it is in both languages; only its label is
    // translated.
    report->submit(" Crash ", "Open the till\n", c.expected, " It closes");
    finish(*report);
    const Json body = lastBody("POST", kTicketsPath);
    EXPECT_EQ(body, (Json{{"type", "bug"}, {"subject", "Crash"}, {"message", c.text}, {"appVersion", "mobile"}}));
    ASSERT_EQ(submitted.count(), 1);
    // The snack is turned into text for the language of the case, since the signal's argument is
    // not a finished string.
    EXPECT_EQ(qiro::test::snackText(submitted[0][0], c.french ? Language::french : Language::english).toStdString(), c.french ? "Rapport de bug envoyé." : "Bug report submitted.");
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().kind, qiro::testing::RecordingNavigator::Kind::pop);
    EXPECT_EQ(nav.calls().back().value, QVariant(true));
    // The successful report has popped the page, so the next case needs a new one to close.
    detach(nav.push("/support/bug-report"));
  }
}

TEST_F(BugReportTest, AMissingRequiredFieldSendsNothing) {
  struct Case {
    const char* summary;
    const char* steps;
    const char* actual;
  };
  // Each case lacks one of the three required fields, blank or empty. The refusal comes within
  // submit() itself, so the error can be read without waiting.
  for (const Case& c : std::vector<Case>{{"   ", "Steps", "Actual"}, {"Crash", "", "Actual"}, {"Crash", "Steps", " "}}) {
    auto report = form();
    report->submit(c.summary, c.steps, "", c.actual);
    EXPECT_EQ(report->error().toStdString(), "Please provide summary, steps to reproduce, and actual result.");
    report->setSeverity("minor");  // choosing a severity clears it
    EXPECT_TRUE(report->error().isEmpty());
  }
  auto report = form();
  // A value outside the known severities is ignored, and the form stays at "major", the severity
  // it starts with.
  report->setSeverity("blocker");
  EXPECT_EQ(report->severity(), "major");
  // Counts over all the forms above, so one request from any refused form would show here.
  EXPECT_EQ(server.count("POST", kTicketsPath), 0u);
}

TEST_F(BugReportTest, TheTwoFailureTexts) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* error;
  };
  // A well-formed error envelope and an unreadable body give different texts, the second with an
  // invitation to try again. The envelope's own message is never the text shown.
  const std::vector<Case> cases{
      {"the server's envelope", 400, R"({"error":{"code":"VALIDATION_ERROR","message":"secret detail"}})",
       "Unable to submit bug report"},
      {"a body of another shape", 502, "Bad gateway", "Unable to submit bug report. Please try again."},
  };
  for (const Case& c : cases) {
    server.answer("POST", kTicketsPath, c.status, c.body);
    auto report = form();
    report->submit("Crash", "Steps", "", "Actual");
    finish(*report);
    EXPECT_EQ(report->error().toStdString(), c.error) << c.name;
  }
  // A time-out.
  server.on("POST", kTicketsPath, [this](const httplib::Request&, httplib::Response& res) {
    server.waitForRelease();
    res.status = 201;
  });
  auto report = form();
  report->submit("Crash", "Steps", "", "Actual");
  // Two requests came from the cases above, so the third is this one. It must have reached the
  // server before the clock moves.
  ASSERT_TRUE(test::spinUntil([&] { return server.count("POST", kTicketsPath) == 3; }));
  // The receive time-out is armed once the client has seen its request go out.
  ASSERT_TRUE(test::spinUntil([&] {
    // An advance made before the time-out is armed has no effect on it, so the clock is moved
    // again on every round until the form gives up.
    fakeClock.advance(Millis(61'000));
    return !report->submitting();
  }));
  EXPECT_EQ(report->error().toStdString(), "Unable to submit bug report. Please try again.");
  // A failure leaves the page open, so the user can send again.
  EXPECT_EQ(nav.stack().back(), "/support/bug-report");
}

TEST_F(BugReportTest, ASecondTapWhileSendingDoesNothing) {
  server.on("POST", kTicketsPath, [this](const httplib::Request&, httplib::Response& res) {
    // The held answer keeps the first report in flight, so the second submit() surely meets a form
    // that is still sending.
    server.waitForRelease();
    res.status = 201;
    res.set_content(R"({"data":{"ticketId":"b1"}})", "application/json");
  });
  auto report = form();
  report->submit("Crash", "Steps", "", "Actual");
  EXPECT_TRUE(report->submitting());
  report->submit("Crash", "Steps", "", "Actual");
  server.release();
  finish(*report);
  EXPECT_EQ(server.count("POST", kTicketsPath), 1u);
}

}  // namespace
}  // namespace qiro::settings::testing
