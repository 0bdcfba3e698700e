/*
 * Drives the bug report form: it holds the chosen severity, the error text and the submitting
 * flag, and sends the report as a support ticket. submit() trims the four texts and starts
 * runSubmit(), which checks them, waits for the server and then either sets the error or announces
 * success and leaves the page.
 */
#include "features/settings/presentation/support/bug_report_state.h"

#include <QVariantMap>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/l10n/feature_texts.h"
#include "core/network/http_client.h"
#include "core/router/app_router.h"
#include "core/utils/task.h"
#include "features/settings/data/support_api.h"
#include "features/settings/presentation/support/support_texts.h"

namespace qiro::settings {

namespace bug_report_detail {

// Paired by position with kBugSeverities: severities() uses one index for both, so a severity
// added or moved there needs the same change here, or the loop reads a wrong label or past the
// end.
constexpr std::string_view kSeverityLabelKeys[] = {"supportBugMinor", "supportBugMajor", "supportBugCritical"};

}  // namespace bug_report_detail

BugReportState::BugReportState(QObject* parent) : BugReportState(SupportServices::inForce(), parent) {}

BugReportState::BugReportState(SupportServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  if (services_.locale) {
    connect(services_.locale, &LocaleCubit::localeChanged, this, &BugReportState::languageChanged);
  }
}

BugReportState::~BugReportState() = default;

void BugReportState::setSeverity(const QString& key) {
  const std::string k = key.toStdString();
  // Unknown keys are ignored, leaving the earlier severity and any error in place.
  if (std::find(std::begin(kBugSeverities), std::end(kBugSeverities), k) == std::end(kBugSeverities)) return;
  severity_ = k;
  error_.clear();
  emit changed();
}

QVariantList BugReportState::severities() const {
  QVariantList out;
  for (std::size_t i = 0; i < std::size(kBugSeverities); ++i) {
    out.append(QVariantMap{
        {"key", QString::fromUtf8(kBugSeverities[i].data(), static_cast<qsizetype>(kBugSeverities[i].size()))},
        {"label", l10n::featureText(kSupportTexts, bug_report_detail::kSeverityLabelKeys[i], services_.language())}});
  }
  return out;
}

void BugReportState::clearError() {
  if (error_.isEmpty()) return;
  error_.clear();
  emit changed();
}

void BugReportState::submit(const QString& summary, const QString& steps, const QString& expected,
                            const QString& actual) {
  if (submitting_) return;
  BugReportFields fields;
  fields.severity = severity_;
  fields.summary = trimmedText(summary.toStdString());
  fields.steps = trimmedText(steps.toStdString());
  fields.expected = trimmedText(expected.toStdString());
  fields.actual = trimmedText(actual.toStdString());
  detach(runSubmit(std::move(fields)));
}

Task<> BugReportState::runSubmit(BugReportFields fields) {
  if (submitting_) co_return;
  // Taken before the await, so that the check after it can tell whether this object still exists.
  const auto alive = life_.watch();
  const Language language = services_.language();
  if (!bugReportComplete(fields)) {
    error_ = l10n::featureText(kSupportTexts, "supportBugMissing", language);
    emit changed();
    co_return;
  }
  const std::string text = bugReportText(fields, language);
  submitting_ = true;
  error_.clear();
  emit changed();
  // Starts out as a failure, so without an HTTP client the code below takes the ordinary error
  // path instead of needing its own.
  HttpResult answer = std::unexpected(HttpClient::closedClientFailure("/support/tickets"));
  if (services_.http) answer = co_await SupportApi(*services_.http).createTicket("bug", fields.summary, text);
  if (!alive) co_return;
  submitting_ = false;
  if (!answer) {
    error_ = l10n::featureText(kSupportTexts, bugReportFailureKey(std::make_exception_ptr(answer.error())),
                               services_.language());
    emit changed();
    co_return;
  }
  emit changed();
  emit submitted(l10n::SnackText::key("supportBugSent"));
  // Kept last, after the signals, since leaving the page may end the life of this object.
  if (Navigator* nav = supportNavigator()) nav->pop(QVariant(true));
}

}  // namespace qiro::settings
