/*
 * Turns server JSON into rows and texts for the support screens, with functions that keep no
 * state. Lists are first cut down to their objects by objectsOf(), then ticketRows() and
 * messageRows() read the text fields through textOf(), so a missing or mistyped one becomes an
 * empty text instead of an error. The form checks return a text key or a flag and leave the
 * translation to the caller.
 */
#include "features/settings/presentation/support/support_rules.h"

#include <QString>

#include <array>
#include <exception>
#include <set>

#include "core/error/http_failure.h"
#include "core/l10n/feature_texts.h"
#include "features/settings/presentation/support/support_texts.h"

namespace qiro::settings {

namespace support_rules_detail {

constexpr std::array<const char*, 12> kUsMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// For 0 and up: 7 gives "07", 12 gives "12".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A time as shown: an instant (a text with a zone) in local time, a text
// without a zone as written.
std::optional<DateTime::Parts> shownParts(std::string_view iso) {
  const std::optional<DateTime> parsed = DateTime::tryParse(iso);
  if (!parsed) return std::nullopt;
  return parsed->toLocal().parts();
}

std::string textOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Keys unique within one list: the id, else the position.
std::string rowKey(const std::string& id, std::size_t position, std::set<std::string>& seen) {
  // The ids "a", "a", "" give the keys "a", "#1", "#2"; an empty id is never put in seen.
  if (!id.empty() && seen.insert(id).second) return id;
  return "#" + std::to_string(position);
}

std::string label(std::string_view key, Language language) {
  return l10n::featureText(kSupportTexts, key, language).toStdString();
}

}  // namespace support_rules_detail

namespace srd = support_rules_detail;

std::string trimmedText(std::string_view text) {
  // QString also trims Unicode white space, such as a no-break space.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toStdString();
}

std::vector<Json> objectsOf(const Json* list) {
  std::vector<Json> out;
  if (!list || !list->is_array()) return out;
  for (const Json& item : *list) {
    if (item.is_object()) out.push_back(item);
  }
  return out;
}

std::vector<Json> ticketsOfAnswer(const Json& body) {
  if (!body.is_object()) return {};
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) return {};
  const auto tickets = data->find("tickets");
  return tickets == data->end() ? std::vector<Json>{} : objectsOf(&*tickets);
}

bool ticketClosed(const Json* ticket) {
  // Only the exact text "closed" closes a ticket; no ticket, no status or an unknown one counts as
  // open, so a chat whose first read failed still shows as open.
  return ticket && ticket->is_object() && srd::textOf(*ticket, "status") == "closed";
}

std::vector<std::string> openTicketIds(const std::vector<Json>& tickets) {
  std::vector<std::string> out;
  for (const Json& t : tickets) {
    if (!ticketClosed(&t)) out.push_back(srd::textOf(t, "id"));
  }
  return out;
}

// With now on 5 March 2025, local time, 14:07 that day gives "14:07", 9 February 2025 gives "9
// Feb" and 31 December 2024 gives "31/12/24". A text that cannot be parsed gives "".
std::string ticketTime(std::string_view iso, const DateTime& now) {
  const std::optional<DateTime::Parts> p = srd::shownParts(iso);
  if (!p) return {};
  const DateTime::Parts today = now.toLocal().parts();
  if (p->year == today.year && p->month == today.month && p->day == today.day) {
    return srd::twoDigits(p->hour) + ":" + srd::twoDigits(p->minute);
  }
  if (p->year == today.year) return std::to_string(p->day) + " " + srd::kUsMonths.at(p->month - 1);
  // The % operator keeps the sign, so 100 is added to bring a negative year into 0 to 99: -5
  // becomes 95, while 2024 still gives 24.
  return std::to_string(p->day) + "/" + std::to_string(p->month) + "/" + srd::twoDigits(((p->year % 100) + 100) % 100);
}

std::string bubbleTime(std::string_view iso) {
  const std::optional<DateTime::Parts> p = srd::shownParts(iso);
  if (!p) return {};
  return srd::twoDigits(p->hour) + ":" + srd::twoDigits(p->minute);
}

std::vector<TicketRow> ticketRows(const std::vector<Json>& tickets, const DateTime& now) {
  std::vector<TicketRow> rows;
  std::set<std::string> seen;
  for (const Json& t : tickets) {
    TicketRow row;
    row.id = srd::textOf(t, "id");
    row.key = srd::rowKey(row.id, rows.size(), seen);
    row.subject = srd::textOf(t, "subject");
    row.lastMessage = srd::textOf(t, "lastMessage");
    row.time = ticketTime(srd::textOf(t, "lastMessageAt"), now);
    if (row.time.empty()) row.time = ticketTime(srd::textOf(t, "createdAt"), now);
    row.closed = ticketClosed(&t);
    // A count that is not an integer, such as "3" or 2.5, leaves the row's default.
    if (const auto unread = t.find("unreadCount"); unread != t.end() && unread->is_number_integer()) {
      row.unread = unread->get<std::int64_t>();
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<MessageRow> messageRows(const std::vector<Json>& messages) {
  std::vector<MessageRow> rows;
  std::set<std::string> seen;
  for (const Json& m : messages) {
    MessageRow row;
    row.id = srd::textOf(m, "id");
    row.key = srd::rowKey(row.id, rows.size(), seen);
    row.own = srd::textOf(m, "senderType") == "user";
    row.content = srd::textOf(m, "content");
    row.time = bubbleTime(srd::textOf(m, "createdAt"));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<std::string_view> newTicketRefusal(const std::string& subject, const std::string& message) {
  if (subject.empty()) return "supportSubjectRequired";
  // Counted in UTF-16 units, not bytes: a precomposed "é" is 1 here but 2 in the std::string. The
  // message must come in trimmed, or outer white space would count towards the minimum.
  if (QString::fromStdString(message).size() < kMinTicketMessage) return "supportMessageTooShort";
  return std::nullopt;
}

bool bugReportComplete(const BugReportFields& fields) {
  // The expected text may stay empty, as bugReportText() then writes the supportBugTextNone label
  // in its place.
  return !fields.summary.empty() && !fields.steps.empty() && !fields.actual.empty();
}

std::string bugReportText(const BugReportFields& fields, Language language) {
  std::string text;
  // The severity is written as its key, so it reads the same in every language while the labels
  // are translated.
  text += srd::label("supportBugTextSeverity", language) + ": " + fields.severity + "\n\n";
  text += srd::label("supportBugTextSteps", language) + ":\n" + fields.steps + "\n\n";
  text += srd::label("supportBugTextExpected", language) + ":\n" +
          (fields.expected.empty() ? srd::label("supportBugTextNone", language) : fields.expected) + "\n\n";
  text += srd::label("supportBugTextActual", language) + ":\n" + fields.actual + "\n";
  return text;
}

std::string_view bugReportFailureKey(const std::exception_ptr& error) {
  try {
    // Rethrown to learn its type. An HttpFailure whose body is {"error":{}} gives
    // supportBugRefused; {"error":"x"}, no response, another exception or a null pointer gives
    // supportBugFailed.
    if (error) std::rethrow_exception(error);
  } catch (const HttpFailure& failure) {
    const std::optional<HttpResponse>& response = failure.response();
    if (response && response->body.is_object()) {
      const auto envelope = response->body.find("error");
      if (envelope != response->body.end() && envelope->is_object()) return "supportBugRefused";
    }
  } catch (...) {
  }
  return "supportBugFailed";
}

}  // namespace qiro::settings
