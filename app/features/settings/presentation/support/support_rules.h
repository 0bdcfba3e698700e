#pragma once
// The rules of the support screens, apart from any view or request: reading
// the server's ticket and message objects, the times they show, the checks
// of a new ticket and the text a bug report is sent as.
//
// Times: a text with a zone designator ("Z", "+01:00") is an instant and is
// shown in the device's local time; a text without one is shown as written.
// "Today" and "this year" compare local calendar dates. Month names are the
// US-English abbreviations whatever the language.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/language.h"

namespace qiro::settings {

// One ticket as the list shows it.
struct TicketRow {
  std::string key;  // the id; "#<position>" for a ticket without one, or a repeated one
  std::string id;
  std::string subject;
  std::string lastMessage;
  std::string time;  // "" when neither lastMessageAt nor createdAt can be read
  bool closed = false;
  std::int64_t unread = 0;
  bool operator==(const TicketRow&) const = default;
};

// One message as the chat shows it.
struct MessageRow {
  std::string key;  // as TicketRow::key
  std::string id;
  bool own = false;  // senderType "user"
  std::string content;
  std::string time;  // "Hm", or "" when createdAt cannot be read
  bool operator==(const MessageRow&) const = default;
};

// The JSON objects of `list` (other entries left out); empty when `list` is
// not an array.
std::vector<Json> objectsOf(const Json* list);
// `data.tickets` of a GET /support/tickets answer body.
std::vector<Json> ticketsOfAnswer(const Json& body);
// A ticket counts as closed only with status "closed".
bool ticketClosed(const Json* ticket);
// The ids of the open tickets (status other than "closed").
std::vector<std::string> openTicketIds(const std::vector<Json>& tickets);

// The ticket row's time: "HH:mm" on today's date, "d MMM" in this year,
// else "d/M/yy"; "" for a text that does not read as a time.
std::string ticketTime(std::string_view iso, const DateTime& now);
// The bubble's time, "HH:mm"; "" for a text that does not read as a time.
std::string bubbleTime(std::string_view iso);

std::vector<TicketRow> ticketRows(const std::vector<Json>& tickets, const DateTime& now);
std::vector<MessageRow> messageRows(const std::vector<Json>& messages);

// The check of a new ticket's trimmed subject and message: the text key of
// the first refusal ("supportSubjectRequired", "supportMessageTooShort"), or
// nothing when it may be sent. Length in UTF-16 code units, 10 at least.
std::optional<std::string_view> newTicketRefusal(const std::string& subject, const std::string& message);
inline constexpr int kMinTicketMessage = 10;

// The severities of a bug report, in the order offered.
inline constexpr std::string_view kBugSeverities[] = {"minor", "major", "critical"};
inline constexpr std::string_view kDefaultBugSeverity = "major";

struct BugReportFields {
  std::string severity{kDefaultBugSeverity};  // the key, never its label
  std::string summary;                        // each already trimmed
  std::string steps;
  std::string expected;
  std::string actual;
};
// Whether the required fields (summary, steps, actual) are all given.
bool bugReportComplete(const BugReportFields& fields);
// The report text: the labels in `language`, LF line breaks, a final LF.
std::string bugReportText(const BugReportFields& fields, Language language);

// The text key of a failed report: "supportBugRefused" when the server
// answered with its error envelope (a body with an `error` object), else
// "supportBugFailed".
std::string_view bugReportFailureKey(const std::exception_ptr& error);

// Text with the white space at both ends removed (Unicode white space).
std::string trimmedText(std::string_view text);

}  // namespace qiro::settings
